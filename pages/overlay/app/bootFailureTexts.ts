// The texts of the card the overlay shows when it cannot read its settings.
// They live apart from the page translations: the card is shown exactly when
// the settings (and with them the language setting) are unavailable, so it
// follows the system language alone, as the tray menu then does.
import { DEFAULT_LANGUAGE, type Language } from "../../shared/telemetry";

export interface BootFailureTexts {
  readonly title: string;
  // "{item}" stands for `resetItem`.
  readonly hint: string;
  readonly fileLabel: string;
  readonly close: string;
  // The tray menu's reset item, exactly as the tray shows it in this language.
  readonly resetItem: string;
}

export const BOOT_FAILURE_TEXTS: Readonly<Record<Language, BootFailureTexts>> = {
  en: {
    title: "Vellumio could not load its settings",
    hint: "To restore the default settings, close this message and choose “{item}” in the tray menu.",
    fileLabel: "Settings file",
    close: "Close",
    resetItem: "Reset to Original",
  },
  pt: {
    title: "O Vellumio não conseguiu carregar as configurações",
    hint: "Para restaurar as configurações padrão, feche esta mensagem e escolha “{item}” no menu da bandeja.",
    fileLabel: "Arquivo de configurações",
    close: "Fechar",
    resetItem: "Restaurar Original",
  },
  es: {
    title: "Vellumio no pudo cargar la configuración",
    hint: "Para restaurar la configuración predeterminada, cierra este mensaje y elige «{item}» en el menú de la bandeja del sistema.",
    fileLabel: "Archivo de configuración",
    close: "Cerrar",
    resetItem: "Restablecer Original",
  },
  fr: {
    title: "Vellumio n’a pas pu charger ses paramètres",
    hint: "Pour rétablir les paramètres par défaut, fermez ce message et choisissez « {item} » dans le menu de la zone de notification.",
    fileLabel: "Fichier de paramètres",
    close: "Fermer",
    resetItem: "Réinitialiser",
  },
  de: {
    title: "Vellumio konnte seine Einstellungen nicht laden",
    hint: "Um die Standardeinstellungen wiederherzustellen, schließen Sie diese Meldung und wählen Sie „{item}“ im Menü des Infobereichs.",
    fileLabel: "Einstellungsdatei",
    close: "Schließen",
    resetItem: "Auf Original zurücksetzen",
  },
  zh: {
    title: "Vellumio 无法加载设置",
    hint: "要恢复默认设置，请关闭此消息，然后在系统托盘菜单中选择“{item}”。",
    fileLabel: "设置文件",
    close: "关闭",
    resetItem: "恢复原始设置",
  },
  ja: {
    title: "Vellumio の設定を読み込めませんでした",
    hint: "既定の設定に戻すには、このメッセージを閉じてから、タスクトレイのメニューで「{item}」を選んでください。",
    fileLabel: "設定ファイル",
    close: "閉じる",
    resetItem: "元に戻す",
  },
  ko: {
    title: "Vellumio 설정을 불러오지 못했습니다",
    hint: "기본 설정으로 되돌리려면 이 메시지를 닫은 다음 트레이 메뉴에서 ‘{item}’을 선택하세요.",
    fileLabel: "설정 파일",
    close: "닫기",
    resetItem: "원래대로 복원",
  },
  ru: {
    title: "Не удалось загрузить настройки Vellumio",
    hint: "Чтобы вернуть настройки по умолчанию, закройте это сообщение и выберите «{item}» в меню значка в трее.",
    fileLabel: "Файл настроек",
    close: "Закрыть",
    resetItem: "Сбросить к исходным",
  },
  ar: {
    title: "تعذّر على Vellumio تحميل الإعدادات",
    hint: "لاستعادة الإعدادات الافتراضية، أغلق هذه الرسالة واختر «{item}» من قائمة علبة النظام.",
    fileLabel: "ملف الإعدادات",
    close: "إغلاق",
    resetItem: "إعادة التعيين إلى الأصل",
  },
};

export function bootFailureTexts(language: Language): BootFailureTexts {
  return BOOT_FAILURE_TEXTS[language] ?? BOOT_FAILURE_TEXTS[DEFAULT_LANGUAGE];
}

// The hint split around the reset item, so the item can be set apart.
export function hintParts(texts: BootFailureTexts): [before: string, after: string] {
  const at = texts.hint.indexOf("{item}");
  return [texts.hint.slice(0, at), texts.hint.slice(at + "{item}".length)];
}
