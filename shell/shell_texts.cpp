// The shell's own texts, by language.
#include "shell/shell_texts.h"

// Maps a language code to a row that is valid in every table of SHELL_LANGUAGE_ROWS entries, so
// callers can use the result as an index without checking it. A new language needs a case here, a
// larger SHELL_LANGUAGE_ROWS and a text at the same position in each of those tables.
int iShellLanguageRow(unsigned char language)
{
    switch (language) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    // Code 5 has no row of its own, so from here on the row is the code minus one: 6 gives 5, and
    // 11 gives 10, the last row.
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    case 11: return 10;
    // Takes 0, 5 and 12 to 255, so a code without a case, such as one read from damaged settings,
    // shows Chinese and never indexes past a table.
    default: return 0;
    }
}

// Trailing blanks and question marks are part of the texts. French asks in
// Italian under the English title; German uses the English title.
const ShellTitledText astExitQuestion[SHELL_LANGUAGE_ROWS] = {
    {"系统信息", "确认退出程序吗?"},
    {"System Information", "Are you sure to exit?"},
    {"Informazioni Sistema", "Sei sicuro di voler uscire?"},
    {"System Information", "Sei sicuro di voler uscire?"},
    {"Sistem Bilgileri", "??kt???n?zda emin misiniz? "},
    {"System Information", "Sind Sie sicher abzugehen?"},
    {"Información de Sistema", "?Usted está seguro para salir?"},
    {"Informa??o sobre Sistema", "Você é seguro de sair?"},
    {"Informacje o systemie ", "Czy na pewno chcesz wyj???"},
    {"Systémové informace", "Jste si jisti, ukon?it?"},
    {"System Information ", "Jeste li sigurni da izlaz?"},
};

// Rows follow iShellLanguageRow, as in astExitQuestion, but the titles are kept separately: German
// has a hyphen here and none there, so a change to one table does not reach the other.
const char *const apcShellMessageTitle[SHELL_LANGUAGE_ROWS] = {
    "系统信息",
    "System Information",
    "Informazioni Sistema",
    "System Information",
    "Sistem Bilgileri",
    "System-Information",
    "Información de Sistema",
    "Informa??o sobre Sistema",
    "Informacje o systemie ",
    "Systémové informace",
    "System Information ",
};

// Only the last of the five lines holds a "%s"; it takes the web address. The blank inside the
// button's text is part of the label.
const ShellAboutTexts stAboutChinese = {
    "关于软件",
    "确 定",
    {
        "版权所有 (C) Zorv-gas, 保留一切权利。",
        "Zorv-gas 燃气喷射系统",
        "客户服务热线: +1-555-0100",
        "电子邮件: support@zorv-gas.example",
        "网址: %s",
    },
};

// Keeps the line order of stAboutChinese, with the "%s" again in the fifth line, so the same
// filling code can serve both.
const ShellAboutTexts stAboutEnglish = {
    "About",
    "OK",
    {
        "Copyright (C) Zorv-gas. All rights reserved.",
        "Zorv-gas gas injection systems",
        "Customer hot line: +1-555-0100",
        "E-mail: support@zorv-gas.example",
        "Web site: %s",
    },
};

namespace {

// One row per message, one text per language row; a letter that GBK lacks
// stands as "?", as in every text of the program.
struct MessageTexts {
    // An initialiser with fewer than SHELL_LANGUAGE_ROWS texts still compiles and leaves null
    // pointers at the end, which pcShellMessage would hand out as they are.
    const char *apcText[SHELL_LANGUAGE_ROWS];
};

// Indexed by ShellMessage, so the rows must stay in the order of the enum. The first three
// messages hold one "%s" in every language and the last two hold none; a translation must keep
// that, because the caller fills the text without knowing its language. Long texts are split into
// adjacent literals that the compiler joins. A comma forgotten between two languages would join
// them as well, move the later ones up a row and leave the Croatian entry null.
constexpr MessageTexts kMessages[SHELL_MSG_COUNT] = {
    {{"无法打开软件使用手册:\n%s",
      "The software manual cannot be opened:\n%s",
      "Impossibile aprire il manuale del software:\n%s",
      "Impossible d'ouvrir le manuel du logiciel :\n%s",
      "Yaz?l?m k?lavuzu a??lam?yor:\n%s",
      "Das Software-Handbuch kann nicht ge?ffnet werden:\n%s",
      "No se puede abrir el manual del software:\n%s",
      "N?o é possível abrir o manual do software:\n%s",
      "Nie mo?na otworzy? instrukcji programu:\n%s",
      "P?íru?ku programu nelze otev?ít:\n%s",
      "Priru?nik programa nije mogu?e otvoriti:\n%s"}},
    {{"无法打开网页:\n%s",
      "The web page cannot be opened:\n%s",
      "Impossibile aprire la pagina web:\n%s",
      "Impossible d'ouvrir la page web :\n%s",
      "Web sayfas? a??lam?yor:\n%s",
      "Die Webseite kann nicht ge?ffnet werden:\n%s",
      "No se puede abrir la página web:\n%s",
      "N?o é possível abrir a página web:\n%s",
      "Nie mo?na otworzy? strony internetowej:\n%s",
      "Webovou stránku nelze otev?ít:\n%s",
      "Web stranicu nije mogu?e otvoriti:\n%s"}},
    {{"无法启动程序:\n%s",
      "The program cannot be started:\n%s",
      "Impossibile avviare il programma:\n%s",
      "Impossible de lancer le programme :\n%s",
      "Program ba?lat?lam?yor:\n%s",
      "Das Programm kann nicht gestartet werden:\n%s",
      "No se puede iniciar el programa:\n%s",
      "N?o é possível iniciar o programa:\n%s",
      "Nie mo?na uruchomi? programu:\n%s",
      "Program nelze spustit:\n%s",
      "Program nije mogu?e pokrenuti:\n%s"}},
    {{"没有设置这个工具的程序 (Zorv-IV.ini, [tools])。",
      "No program is set for this tool (Zorv-IV.ini, [tools]).",
      "Nessun programma impostato per questo strumento (Zorv-IV.ini, [tools]).",
      "Aucun programme n'est défini pour cet outil (Zorv-IV.ini, [tools]).",
      "Bu ara? i?in program ayarlanmam?? (Zorv-IV.ini, [tools]).",
      "Für dieses Werkzeug ist kein Programm eingestellt (Zorv-IV.ini, [tools]).",
      "No hay ningún programa configurado para esta herramienta (Zorv-IV.ini, [tools]).",
      "Nenhum programa definido para esta ferramenta (Zorv-IV.ini, [tools]).",
      "Dla tego narz?dzia nie ustawiono programu (Zorv-IV.ini, [tools]).",
      "Pro tento nástroj není nastaven ?ádn? program (Zorv-IV.ini, [tools]).",
      "Za ovaj alat nije postavljen program (Zorv-IV.ini, [tools])."}},
    {{"系统要求结束程序:正在进行的参数保存、读取或固件下载结束后,程序将立即退出。",
      "The system has asked the program to end: it closes as soon as the settings save or "
      "load or the firmware download under way has finished.",
      "Il sistema ha chiesto di chiudere il programma: si chiuderà appena terminato il "
      "salvataggio o il caricamento dei parametri o il download del firmware in corso.",
      "Le système a demandé la fermeture du programme : il se fermera dès que "
      "l'enregistrement ou le chargement des paramètres ou le téléchargement du firmware "
      "en cours sera terminé.",
      "Sistem program?n kapanmas?n? istedi: süren parametre kaydetme veya yükleme ya da "
      "yaz?l?m indirme biter bitmez program kapanacak.",
      "Das System hat das Beenden des Programms verlangt: es wird beendet, sobald das "
      "laufende Speichern oder Laden der Parameter oder Herunterladen der Firmware "
      "abgeschlossen ist.",
      "El sistema ha pedido cerrar el programa: se cerrará en cuanto termine el guardado o "
      "la carga de parámetros o la descarga del firmware en curso.",
      "O sistema pediu o encerramento do programa: ele será fechado assim que terminar a "
      "grava??o ou o carregamento dos par?metros ou a transferência do firmware em curso.",
      "System za??da? zamkni?cia programu: zostanie on zamkni?ty, gdy tylko zakończy si? "
      "trwaj?ce zapisywanie lub wczytywanie parametrów albo pobieranie oprogramowania.",
      "Systém po?ádal o ukon?ení programu: program se ukon?í, jakmile skon?í probíhající "
      "ukládání nebo na?ítání parametr? ?i stahování firmwaru.",
      "Sustav je zatra?io zatvaranje programa: program ?e se zatvoriti ?im zavr?i "
      "spremanje ili u?itavanje parametara ili preuzimanje firmvera koje je u tijeku."}},
};

}  // namespace

// Returns a string constant that lives as long as the program and must not be freed or changed; a
// "%s" in it is still unfilled.
const char *pcShellMessage(ShellMessage message, unsigned char language)
{
    // SHELL_MSG_COUNT is a value of the enum too, yet lies one past the last row. It gets an empty
    // text rather than a null pointer, so the result can still be used as a string.
    if (message < 0 || message >= SHELL_MSG_COUNT) return "";
    // SHELL_MSG_NO_PROGRAM with language 6 reads row 2, column 5, the German text; language 200
    // would read column 0, the Chinese one.
    return kMessages[message].apcText[iShellLanguageRow(language)];
}
