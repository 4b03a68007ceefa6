// The digit keys that choose a tool, "1" to "0": the overlay's keyboard acts
// on this table and the help lists it, so the help names only keys that exist.
// They are the shortcuts of the tools' default toolbar entries (the native
// toolbar item rows), which the toolbar's tooltips show: the key a tooltip
// names is the key that chooses the tool.
import { TOOL_DIGIT_KEYS, type ToolId } from "../bridge/contract.gen";

export { TOOL_DIGIT_KEYS };

// The tool a digit key chooses, if any.
export function toolOfDigit(key: string): ToolId | undefined {
  return TOOL_DIGIT_KEYS.find(([digit]) => digit === key)?.[1];
}
