// The "help" tab: the tutorials link and the overlay's fixed keys.
import { ArrowSquareOut } from "@phosphor-icons/react";
import { humanizeKeyPart, keyCombo, TOOL_DIGIT_KEYS, toolRowOrPen } from "../shared/pageHelpers";
import type { TranslationKey } from "../shared/pageBridge";
import { fire, Section, SectionTitle, SettingsItem } from "./controls";
import { TUTORIALS_URL } from "./links";
import type { TabProps } from "./tabProps";

// The digit keys as the overlay's keyboard reads them; the help shows them in
// three rows.
const DIGIT_ROWS: readonly (readonly [number, number])[] = [
  [0, 3],
  [3, 6],
  [6, 10],
];

export function HelpTab({ t, isMac }: TabProps) {
  const names = (...keys: TranslationKey[]) => keys.map((key) => t(key)).join(" / ");
  const combo = (...tokens: string[]) => keyCombo(tokens, isMac);
  // A fixed list: it does not follow the user's bindings.
  const rows: readonly [string, string][] = [
    ...DIGIT_ROWS.map(([from, to]): [string, string] => {
      const keys = TOOL_DIGIT_KEYS.slice(from, to);
      const digits = keys.map(([digit]) => digit);
      return [digits.join(" / "), names(...keys.map(([, id]) => toolRowOrPen(id).labelKey))];
    }),
    [`${combo("Control")} + (1 - 7)`, t("tool.changeColor")],
    [`${combo("Shift")} + (1 - 4)`, t("tool.changeStroke")],
    [`${combo("Shift")} + ${t("settings.help.mouseScroll")}`, t("settings.help.shiftScroll.desc")],
    [
      `${combo("Control", "Z")} / ${combo("Control", "Shift", "Z")}`,
      names("tool.undo", "tool.redo"),
    ],
    [`${combo("Control", "C")} / ${combo("Control", "V")}`, names("tool.copy", "tool.paste")],
    ["Esc", names("tool.cancel", "settings.showHideApp")],
    [t("tool.move"), `Arrow Keys (${humanizeKeyPart("Shift", isMac)} + Arrow for fast)`],
  ];
  return (
    <div className="settings-tab-content">
      <Section>
        <SettingsItem
          className="settings-item--last"
          title={t("settings.help.tutorials")}
          description={t("settings.help.tutorials.desc")}
        >
          <button
            type="button"
            className="button button--link"
            onClick={() => fire(() => window.electronAPI.openExternal(TUTORIALS_URL))}
          >
            {t("settings.help.website")}
            <ArrowSquareOut size={13} />
          </button>
        </SettingsItem>
      </Section>
      <SectionTitle>{t("settings.help.shortcuts")}</SectionTitle>
      <Section>
        {rows.map(([title, description], index) => (
          <SettingsItem
            key={index}
            className={index === rows.length - 1 ? "settings-item--last" : undefined}
            title={title}
            description={description}
          />
        ))}
      </Section>
    </div>
  );
}
