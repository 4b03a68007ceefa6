// What every tab receives from the page root.
import type { Translator } from "../shared/pageBridge";
import type { StoredConfiguration, StoredKey, StoredValue } from "../shared/settings";
import type { PageSettingKey, PageValues } from "./pageValues";
import type { ShowToast } from "./useToast";

export interface TabProps {
  t: Translator;
  values: PageValues;
  // Changes page values at once; commands are sent by the caller. A function
  // reads the values as they are then, for changes that land after a wait.
  update: (patch: Partial<PageValues> | ((current: PageValues) => Partial<PageValues>)) => void;
  // Shows a setting's new value at once and stores it through the command
  // that stores its key.
  store: <K extends StoredKey & PageSettingKey>(
    key: K,
    value: PageValues[K] & StoredValue<K>,
  ) => void;
  // The boot configuration: defaults and bounds for the page's whole life.
  configuration: StoredConfiguration;
  showToast: ShowToast;
  isMac: boolean;
}
