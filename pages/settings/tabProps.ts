// What every tab receives from the page root.
import type { Translator } from "../shared/telemetry";
import type { PageValues, SettingsRecord } from "./pageValues";
import type { ShowToast } from "./useToast";

export interface TabProps {
  t: Translator;
  values: PageValues;
  // Changes page values at once; commands are sent by the caller.
  update: (patch: Partial<PageValues>) => void;
  // The boot configuration: defaults and bounds for the page's whole life.
  configuration: SettingsRecord;
  showToast: ShowToast;
  isMac: boolean;
}
