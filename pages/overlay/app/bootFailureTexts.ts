// The texts of the card the overlay shows when it cannot read its settings.
// They live apart from the page translations: the card is shown exactly when
// the settings (and with them the language setting) are unavailable, so it
// follows the system language alone, as the tray menu then does.
import { DEFAULT_LANGUAGE, type Language } from "../../shared/pageBridge";

// What the user can do depends on what stands at the settings path: the
// tray's reset replaces a damaged file, but never a folder, a FIFO or a link
// that leads nowhere, nor a file the user may not write (an unreadable file
// is one of those): those are refused rather than replaced.
export type LoadErrorKind = "content" | "notAFile" | "brokenLink" | "noAccess";

export const LOAD_ERROR_KINDS: readonly LoadErrorKind[] = [
  "content",
  "notAFile",
  "brokenLink",
  "noAccess",
];

export interface BootFailureTexts {
  readonly title: string;
  // One per kind; "{item}" stands for `resetItem`.
  readonly hints: Readonly<Record<LoadErrorKind, string>>;
  readonly fileLabel: string;
  readonly close: string;
  // The tray menu's reset item, exactly as the tray shows it in this language.
  readonly resetItem: string;
}

export const BOOT_FAILURE_TEXTS: Readonly<Record<Language, BootFailureTexts>> = {
  en: {
    title: "Vellumio could not load its settings",
    hints: {
      content:
        "To restore the default settings, close this message and choose “{item}” in the tray menu.",
      notAFile:
        "Something other than a file is at this path (a folder, for example), and Vellumio never replaces it. Close this message, move or delete it by hand, then show Vellumio again.",
      brokenLink:
        "This path is a link that leads to no file, and Vellumio never replaces it. Close this message, delete the link or restore the file it points to, then show Vellumio again.",
      noAccess:
        "Vellumio may not read this file. Give your user permission to read and write it, then show Vellumio again.",
    },
    fileLabel: "Settings file",
    close: "Close",
    resetItem: "Reset to Original",
  },
  pt: {
    title: "O Vellumio não conseguiu carregar as configurações",
    hints: {
      content:
        "Para restaurar as configurações padrão, feche esta mensagem e escolha “{item}” no menu da bandeja.",
      notAFile:
        "Neste caminho há algo que não é um arquivo (uma pasta, por exemplo), e o Vellumio nunca o substitui. Feche esta mensagem, mova ou exclua o item manualmente e mostre o Vellumio novamente.",
      brokenLink:
        "Este caminho é um link que não leva a nenhum arquivo, e o Vellumio nunca o substitui. Feche esta mensagem, exclua o link ou restaure o arquivo para o qual ele aponta e mostre o Vellumio novamente.",
      noAccess:
        "O Vellumio não tem permissão para ler este arquivo. Dê ao seu usuário permissão de leitura e escrita e mostre o Vellumio novamente.",
    },
    fileLabel: "Arquivo de configurações",
    close: "Fechar",
    resetItem: "Restaurar Original",
  },
  es: {
    title: "Vellumio no pudo cargar la configuración",
    hints: {
      content:
        "Para restaurar la configuración predeterminada, cierra este mensaje y elige «{item}» en el menú de la bandeja del sistema.",
      notAFile:
        "En esta ruta hay algo que no es un archivo (una carpeta, por ejemplo), y Vellumio nunca lo reemplaza. Cierra este mensaje, muévelo o elimínalo a mano y vuelve a mostrar Vellumio.",
      brokenLink:
        "Esta ruta es un enlace que no lleva a ningún archivo, y Vellumio nunca lo reemplaza. Cierra este mensaje, elimina el enlace o restaura el archivo al que apunta y vuelve a mostrar Vellumio.",
      noAccess:
        "Vellumio no tiene permiso para leer este archivo. Da a tu usuario permiso de lectura y escritura y vuelve a mostrar Vellumio.",
    },
    fileLabel: "Archivo de configuración",
    close: "Cerrar",
    resetItem: "Restablecer Original",
  },
  fr: {
    title: "Vellumio n’a pas pu charger ses paramètres",
    hints: {
      content:
        "Pour rétablir les paramètres par défaut, fermez ce message et choisissez « {item} » dans le menu de la zone de notification.",
      notAFile:
        "À cet emplacement se trouve autre chose qu’un fichier (un dossier, par exemple), et Vellumio ne le remplace jamais. Fermez ce message, déplacez-le ou supprimez-le vous-même, puis affichez de nouveau Vellumio.",
      brokenLink:
        "Ce chemin est un lien qui ne mène à aucun fichier, et Vellumio ne le remplace jamais. Fermez ce message, supprimez le lien ou restaurez le fichier vers lequel il pointe, puis affichez de nouveau Vellumio.",
      noAccess:
        "Vellumio n’a pas le droit de lire ce fichier. Donnez à votre utilisateur le droit de le lire et de l’écrire, puis affichez de nouveau Vellumio.",
    },
    fileLabel: "Fichier de paramètres",
    close: "Fermer",
    resetItem: "Réinitialiser",
  },
  de: {
    title: "Vellumio konnte seine Einstellungen nicht laden",
    hints: {
      content:
        "Um die Standardeinstellungen wiederherzustellen, schließen Sie diese Meldung und wählen Sie „{item}“ im Menü des Infobereichs.",
      notAFile:
        "An diesem Pfad liegt keine Datei, sondern etwas anderes (zum Beispiel ein Ordner), und Vellumio ersetzt es nie. Schließen Sie diese Meldung, verschieben oder löschen Sie es von Hand und zeigen Sie Vellumio dann wieder an.",
      brokenLink:
        "Dieser Pfad ist eine Verknüpfung, die zu keiner Datei führt, und Vellumio ersetzt sie nie. Schließen Sie diese Meldung, löschen Sie die Verknüpfung oder stellen Sie die Datei wieder her, auf die sie zeigt, und zeigen Sie Vellumio dann wieder an.",
      noAccess:
        "Vellumio darf diese Datei nicht lesen. Geben Sie Ihrem Benutzer Lese- und Schreibrechte dafür und zeigen Sie Vellumio dann wieder an.",
    },
    fileLabel: "Einstellungsdatei",
    close: "Schließen",
    resetItem: "Auf Original zurücksetzen",
  },
  zh: {
    title: "Vellumio 无法加载设置",
    hints: {
      content: "要恢复默认设置，请关闭此消息，然后在系统托盘菜单中选择“{item}”。",
      notAFile:
        "此路径上的不是文件（例如是一个文件夹），Vellumio 不会替换它。请关闭此消息，手动移走或删除它，然后再次显示 Vellumio。",
      brokenLink:
        "此路径是一个不指向任何文件的链接，Vellumio 不会替换它。请关闭此消息，删除该链接或恢复它指向的文件，然后再次显示 Vellumio。",
      noAccess: "Vellumio 无权读取此文件。请授予您的用户读写权限，然后再次显示 Vellumio。",
    },
    fileLabel: "设置文件",
    close: "关闭",
    resetItem: "恢复原始设置",
  },
  ja: {
    title: "Vellumio の設定を読み込めませんでした",
    hints: {
      content:
        "既定の設定に戻すには、このメッセージを閉じてから、タスクトレイのメニューで「{item}」を選んでください。",
      notAFile:
        "このパスにあるのはファイルではありません（フォルダーなど）。Vellumio はこれを置き換えません。このメッセージを閉じ、手動で移動または削除してから、Vellumio をもう一度表示してください。",
      brokenLink:
        "このパスはどのファイルも指していないリンクです。Vellumio はこれを置き換えません。このメッセージを閉じ、リンクを削除するかリンク先のファイルを元に戻してから、Vellumio をもう一度表示してください。",
      noAccess:
        "Vellumio にはこのファイルを読み取る権限がありません。ユーザーに読み書きの権限を与えてから、Vellumio をもう一度表示してください。",
    },
    fileLabel: "設定ファイル",
    close: "閉じる",
    resetItem: "元に戻す",
  },
  ko: {
    title: "Vellumio 설정을 불러오지 못했습니다",
    hints: {
      content:
        "기본 설정으로 되돌리려면 이 메시지를 닫은 다음 트레이 메뉴에서 ‘{item}’을 선택하세요.",
      notAFile:
        "이 경로에 파일이 아닌 항목(예: 폴더)이 있으며, Vellumio는 이를 절대 바꾸지 않습니다. 이 메시지를 닫고 직접 옮기거나 삭제한 다음 Vellumio를 다시 표시하세요.",
      brokenLink:
        "이 경로는 어떤 파일로도 이어지지 않는 링크이며, Vellumio는 이를 절대 바꾸지 않습니다. 이 메시지를 닫고 링크를 삭제하거나 링크가 가리키는 파일을 복원한 다음 Vellumio를 다시 표시하세요.",
      noAccess:
        "Vellumio에 이 파일을 읽을 권한이 없습니다. 사용자에게 읽기 및 쓰기 권한을 준 다음 Vellumio를 다시 표시하세요.",
    },
    fileLabel: "설정 파일",
    close: "닫기",
    resetItem: "원래대로 복원",
  },
  ru: {
    title: "Не удалось загрузить настройки Vellumio",
    hints: {
      content:
        "Чтобы вернуть настройки по умолчанию, закройте это сообщение и выберите «{item}» в меню значка в трее.",
      notAFile:
        "По этому пути находится не файл (например, папка), и Vellumio никогда его не заменяет. Закройте это сообщение, переместите или удалите его вручную, затем снова покажите Vellumio.",
      brokenLink:
        "Этот путь — ссылка, которая не ведёт ни к какому файлу, и Vellumio никогда её не заменяет. Закройте это сообщение, удалите ссылку или восстановите файл, на который она указывает, затем снова покажите Vellumio.",
      noAccess:
        "У Vellumio нет прав на чтение этого файла. Дайте своему пользователю права на чтение и запись, затем снова покажите Vellumio.",
    },
    fileLabel: "Файл настроек",
    close: "Закрыть",
    resetItem: "Сбросить к исходным",
  },
  ar: {
    title: "تعذّر على Vellumio تحميل الإعدادات",
    hints: {
      content:
        "لاستعادة الإعدادات الافتراضية، أغلق هذه الرسالة واختر «{item}» من قائمة علبة النظام.",
      notAFile:
        "يوجد في هذا المسار شيء غير الملف (مجلد مثلًا)، ولا يستبدله Vellumio أبدًا. أغلق هذه الرسالة، وانقله أو احذفه يدويًا، ثم أظهر Vellumio مرة أخرى.",
      brokenLink:
        "هذا المسار رابط لا يؤدي إلى أي ملف، ولا يستبدله Vellumio أبدًا. أغلق هذه الرسالة، واحذف الرابط أو استعد الملف الذي يشير إليه، ثم أظهر Vellumio مرة أخرى.",
      noAccess:
        "لا يملك Vellumio إذنًا بقراءة هذا الملف. امنح مستخدمك إذن القراءة والكتابة، ثم أظهر Vellumio مرة أخرى.",
    },
    fileLabel: "ملف الإعدادات",
    close: "إغلاق",
    resetItem: "إعادة التعيين إلى الأصل",
  },
};

export function bootFailureTexts(language: Language): BootFailureTexts {
  return BOOT_FAILURE_TEXTS[language] ?? BOOT_FAILURE_TEXTS[DEFAULT_LANGUAGE];
}

// The kind of a load error, read from the settings store's text: the system
// code at its end (the words before it follow the system's language), or the
// store's own texts; JSON and UTF-8 errors are about the content.
export function loadErrorKind(error: unknown): LoadErrorKind {
  const text = String(error);
  if (text === "not a regular file") {
    return "notAFile";
  }
  const code = /\(os error (\d+)\)$/.exec(text)?.[1];
  switch (code) {
    case "21": // EISDIR
      return "notAFile";
    case "2": // ENOENT: the entry exists, so it is a link whose target is gone
    case "40": // ELOOP
      return "brokenLink";
    case "1": // EPERM
    case "13": // EACCES
      return "noAccess";
    default:
      return "content";
  }
}

// A hint split around the reset item, so the item can be set apart; a hint
// without the item is all `before`, and `item` is false.
export function hintParts(hint: string): { before: string; item: boolean; after: string } {
  const at = hint.indexOf("{item}");
  if (at < 0) {
    return { before: hint, item: false, after: "" };
  }
  return { before: hint.slice(0, at), item: true, after: hint.slice(at + "{item}".length) };
}
