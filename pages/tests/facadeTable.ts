// The facade's command methods and subscriptions with what each sends,
// shared by the jsdom tests and the tests of the built pages. The rows come
// from the generated contract; the values are samples, one per member, so a
// method that sends a member under another name or drops one shows.
import { COMMAND_METHODS as CONTRACT, EVENT_SUBSCRIPTIONS } from "../shared/bridge/contract.gen";
import type { ElectronApi } from "../shared/pageBridge";

export type FacadeMethod = Exclude<keyof ElectronApi, "isMac" | `on${string}`>;

// A method without parameters is called with stray arguments, which it must
// not send.
const STRAY = ["ignored", { x: 1 }];

// Member, what it is called with, the command and the argument object sent.
export const COMMAND_METHODS: [FacadeMethod, unknown[], string, Record<string, unknown>][] =
  CONTRACT.map(({ method, command, members }) => {
    const values = members.map((member, i) => ({ [member]: `${command}:${member}:${i}` }));
    return [
      method,
      members.length === 0 ? STRAY : values.map((value) => Object.values(value)[0]),
      command,
      Object.assign({}, ...values) as Record<string, unknown>,
    ];
  });

export const SUBSCRIPTIONS: [keyof ElectronApi, string][] = EVENT_SUBSCRIPTIONS.map(
  ({ method, event }) => [method, event],
);
