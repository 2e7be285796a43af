// The Graph page's texts in every language, by language column (0 Chinese,
// 1 English, 2 Italian, 3 French, 4 Turkish, 5 German, 6 Spanish, 7
// Portuguese, 8 Polish, 9 Czech, 10 Croatian). A letter that GBK lacks
// stands as "?"; the trailing blanks belong to the texts.
#include "wave/wave_texts.h"

#include "texts/texts.h"

namespace {

// One row per language column, one entry per WaveButtonText value in enum order, so English is row
// 1 and its WAVE_STOP_RECORD (value 2) is "Stop Record". The entries are tied to the enum by
// position alone: reordering the enum without reordering the rows compiles and shows the wrong
// text. A row with too many entries does not compile, but a short row does and leaves a null
// pointer at its end, which the range test in pcWaveButtonText lets through. The first pair
// belongs to GRAPH_SELECT_ALL and the second to GRAPH_RECORD; the text names what the next click
// will do, not the present state.
constexpr const char *kButtons[TEXT_LANGUAGES][WAVE_BUTTON_TEXTS] = {
    {"全部取消", "全部选择", "停止记录", "Excel记录"},  // Chinese
    {"Select none", "Select all", "Stop Record", "Excel Record"},  // English
    {"Deseleziona Tutto", "Seleziona Tutto", "Stop Record", "Salva Excel"},  // Italian
    {"Ne choisissez personne", "Choisissez tous", "Arrêtez le Record", "Surpassez le Record"},  // French
    {"Se?in hi?biri", "Tümünü se? ", "Stop Tutanak", "Excel Tutanak"},  // Turkish
    {"W?hlen Sie niemanden aus", "W?hlen Sie alle aus", "H?ren Sie Aufzeichnung auf", "Excel Aufzeichnung"},  // German
    {"No seleccione ninguno", "Seleccione todos", "Pare Registro", "Registro de Excel"},  // Spanish
    {"N?o selecione ninguém", "Selecione todos", "Stop Record", "Registro de Excel"},  // Portuguese
    {"?aden Wybierz ", "Wybierz all", "Stop Record ", "Excel Zapis "},  // Polish
    {"Select none ", "Vybrat v?e ", "Stop Record", "Excel Záznam "},  // Czech
    {"Odaberite ni?ta ", "Select all", "Stop Record", "Snimiti Excel "},  // Croatian
};

constexpr const char *kTitles[TEXT_LANGUAGES][WAVE_COLUMNS] = {
    // Chinese
    {"记录序号", "记录时间", "转速", "喷油脉宽", "喷气脉宽", "减压器温度",
     "燃气温度", "进气压力", "燃气压力", "氧1", "氧2", "总电源电压"},
    // English
    {"Record Number", "Record TIME", "RPM", "Tinj.Petrol", "Tinj.Gas", "T.Reducer",
     "T.Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Battery"},
    // Italian
    {"Numero registrazione", "Tempo registrazione", "RPM", "T.in.Benz", "T.in.Gas", "Temperatura Riduttore",
     "Temperatura Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Batteria"},
    // French
    {"Nombre Record", "Temps record", "RPM", "Tinj. Essence", "Tinj. Gaz", "T.Reducer",
     "T.Gaz", "MAP", "P.Gas", "Lambda1", "Lambda2", "Batterie"},
    // Turkish
    {"Kay?t Numaras? ", "Kay?t ZAMANI ", "RPM", "Tinj.Petrol ", "Tinj.Gas ", "T. Redükt?r",
     "T. Gaz ", "MAP", "P. Gaz ", "Lambda1", "Lambda2", "Pil "},
    // German
    {"Rekordzahl", "REKORDZEIT", "RPM", "Tinj. Benzin", "Tinj.Gas", "T.Reducer",
     "T.Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Batterie"},
    // Spanish
    {"Número de Registro", "Tiempo récord", "RPM", "Tinj. Gasolina", "Tinj.Gas", "T.Reductor",
     "T.Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Batería"},
    // Portuguese
    {"Número de Registro", "Tempo recorde", "RPM", "Tinj. óleo Diesel", "Tinj. Gás", "T.Reducer",
     "T.Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Bateria"},
    // Polish
    {"Numer rekordu ", "Rekordowym czasie ", "RPM", "Tinj.Benzyna ", "Tinj.Gaz", "T.Reducer ",
     "T.Gaz", "MAP", "P.Gaz", "Lambda1", "Lambda2", "Bateria "},
    // Czech
    {"?íslo záznamu ", "Rekordním ?ase ", "RPM", "Tinj.Petrol", "Tinj.Gas", "T.Redukce ",
     "T.Gas", "MAP", "P.Gas", "Lambda1", "Lambda2", "Baterie"},
    // Croatian
    {"Rekordan broj ", "Dugo vrijeme snimanja ", "RPM", "Tinj. Benzin", "Tinj.Plin ", "T.Reduktor",
     "T.Plin", "MAP", "P.Plin", "Lambda1", "Lambda2", "Battery"},
};

// Our own wordings; every language keeps the order of the "%" fields.
constexpr const char *kMessages[WAVE_MSG_COUNT][TEXT_LANGUAGES] = {
    // WAVE_MSG_TITLE
    {
        "系统信息",
        "System Information",
        "Informazioni Sistema",
        "Information système",
        "Sistem Bilgileri",
        "Systeminformation",
        "Información de Sistema",
        "Informa??o do sistema",
        "Informacje o systemie",
        "Systémové informace",
        "Informacije o sustavu",
    },
    // WAVE_MSG_START_FAILED
    {
        "无法开始记录：%s。",
        "The recording cannot start: %s.",
        "Impossibile avviare la registrazione: %s.",
        "L'enregistrement ne peut pas commencer : %s.",
        "Kay?t ba?lat?lam?yor: %s.",
        "Die Aufzeichnung kann nicht starten: %s.",
        "No se puede iniciar el registro: %s.",
        "N?o é possível iniciar o registro: %s.",
        "Nie mo?na rozpocz?? zapisu: %s.",
        "Záznam nelze spustit: %s.",
        "Snimanje se ne mo?e pokrenuti: %s.",
    },
    // WAVE_MSG_SAVE_FAILED
    {
        "记录无法保存为 %s：%s。\n记录继续进行；请再次停止记录以保存。",
        "The recording could not be saved as %s: %s.\nIt goes on; stop it again to save it.",
        "Impossibile salvare la registrazione come %s: %s.\nLa registrazione continua; fermarla di nuovo per salvarla.",
        "Impossible de sauvegarder l'enregistrement sous %s : %s.\nL'enregistrement continue ; arrêtez-le de nouveau pour le sauvegarder.",
        "Kay?t %s olarak kaydedilemedi: %s.\nKay?t sürüyor; kaydetmek i?in yeniden durdurun.",
        "Die Aufzeichnung konnte nicht als %s gespeichert werden: %s.\nSie l?uft weiter; zum Speichern erneut anhalten.",
        "No se pudo guardar el registro como %s: %s.\nEl registro continúa; deténgalo otra vez para guardarlo.",
        "N?o foi possível salvar o registro como %s: %s.\nO registro continua; pare-o novamente para salvá-lo.",
        "Nie mo?na zapisa? nagrania jako %s: %s.\nZapis trwa dalej; zatrzymaj go ponownie, aby go zapisa?.",
        "Záznam nelze ulo?it jako %s: %s.\nZáznam pokra?uje; zastavte jej znovu, abyste jej ulo?ili.",
        "Snimka se ne mo?e spremiti kao %s: %s.\nSnimanje se nastavlja; zaustavite ga ponovno da biste ga spremili.",
    },
    // WAVE_MSG_EXIT_SAVE_FAILED
    {
        "记录无法保存为 %s：%s。\n记录已丢失。",
        "The recording could not be saved as %s: %s.\nIt is lost.",
        "Impossibile salvare la registrazione come %s: %s.\nLa registrazione è persa.",
        "Impossible de sauvegarder l'enregistrement sous %s : %s.\nL'enregistrement est perdu.",
        "Kay?t %s olarak kaydedilemedi: %s.\nKay?t kayboldu.",
        "Die Aufzeichnung konnte nicht als %s gespeichert werden: %s.\nSie ist verloren.",
        "No se pudo guardar el registro como %s: %s.\nEl registro se ha perdido.",
        "N?o foi possível salvar o registro como %s: %s.\nO registro foi perdido.",
        "Nie mo?na zapisa? nagrania jako %s: %s.\nNagranie zosta?o utracone.",
        "Záznam nelze ulo?it jako %s: %s.\nZáznam je ztracen.",
        "Snimka se ne mo?e spremiti kao %s: %s.\nSnimka je izgubljena.",
    },
    // WAVE_MSG_LAST_ROW
    {
        "记录已写满工作表的最后一行（%d 条记录），已保存为 %s。",
        "The recording has filled the last row of its sheet (%d records) and was saved as %s.",
        "La registrazione ha riempito l'ultima riga del foglio (%d record) ed è stata salvata come %s.",
        "L'enregistrement a rempli la dernière ligne de sa feuille (%d enregistrements) et a été sauvegardé sous %s.",
        "Kay?t, sayfan?n son sat?r?n? doldurdu (%d kay?t) ve %s olarak kaydedildi.",
        "Die Aufzeichnung hat die letzte Zeile ihres Blattes gefüllt (%d Datens?tze) und wurde als %s gespeichert.",
        "El registro ha llenado la última fila de su hoja (%d registros) y se guardó como %s.",
        "O registro preencheu a última linha da planilha (%d registros) e foi salvo como %s.",
        "Nagranie wype?ni?o ostatni wiersz arkusza (%d rekordów) i zosta?o zapisane jako %s.",
        "Záznam zaplnil poslední ?ádek listu (%d záznam?) a byl ulo?en jako %s.",
        "Snimka je popunila zadnji redak lista (%d zapisa) i spremljena je kao %s.",
    },
    // WAVE_MSG_WRITE_STOPPED
    {
        "记录在第 %d 条记录后停止：%s。\n已保存为 %s。",
        "The recording stopped after record %d: %s.\nIt was saved as %s.",
        "La registrazione si è fermata dopo il record %d: %s.\n? stata salvata come %s.",
        "L'enregistrement s'est arrêté après l'enregistrement %d : %s.\nIl a été sauvegardé sous %s.",
        "Kay?t %d numaral? kay?ttan sonra durdu: %s.\n%s olarak kaydedildi.",
        "Die Aufzeichnung hat nach Datensatz %d angehalten: %s.\nSie wurde als %s gespeichert.",
        "El registro se detuvo después del registro %d: %s.\nSe guardó como %s.",
        "O registro parou após o registro %d: %s.\nFoi salvo como %s.",
        "Nagranie zatrzyma?o si? po rekordzie %d: %s.\nZosta?o zapisane jako %s.",
        "Záznam se zastavil po záznamu %d: %s.\nByl ulo?en jako %s.",
        "Snimanje je stalo nakon zapisa %d: %s.\nSpremljeno je kao %s.",
    },
    // WAVE_MSG_SAVED
    {
        "记录已保存为 %s。",
        "The recording was saved as %s.",
        "La registrazione è stata salvata come %s.",
        "L'enregistrement a été sauvegardé sous %s.",
        "Kay?t %s olarak kaydedildi.",
        "Die Aufzeichnung wurde als %s gespeichert.",
        "El registro se guardó como %s.",
        "O registro foi salvo como %s.",
        "Nagranie zosta?o zapisane jako %s.",
        "Záznam byl ulo?en jako %s.",
        "Snimka je spremljena kao %s.",
    },
    // WAVE_MSG_LAST_ROW_SAVE_FAILED
    {
        "记录已写满工作表的最后一行（%d 条记录），但无法保存为 %s：%s。\n记录不再写入新的行；请再次停止记录以保存。",
        "The recording has filled the last row of its sheet (%d records) but could not be saved as %s: %s.\nIt takes no more rows; stop it again to save it.",
        "La registrazione ha riempito l'ultima riga del foglio (%d record) ma non è stato possibile salvarla come %s: %s.\nNon prende altre righe; fermarla di nuovo per salvarla.",
        "L'enregistrement a rempli la dernière ligne de sa feuille (%d enregistrements) mais n'a pas pu être sauvegardé sous %s : %s.\nIl ne prend plus de lignes ; arrêtez-le de nouveau pour le sauvegarder.",
        "Kay?t, sayfan?n son sat?r?n? doldurdu (%d kay?t) ama %s olarak kaydedilemedi: %s.\nBa?ka sat?r almaz; kaydetmek i?in yeniden durdurun.",
        "Die Aufzeichnung hat die letzte Zeile ihres Blattes gefüllt (%d Datens?tze), konnte aber nicht als %s gespeichert werden: %s.\nSie nimmt keine Zeilen mehr auf; zum Speichern erneut anhalten.",
        "El registro ha llenado la última fila de su hoja (%d registros) pero no se pudo guardar como %s: %s.\nNo toma más filas; deténgalo otra vez para guardarlo.",
        "O registro preencheu a última linha da planilha (%d registros) mas n?o foi possível salvá-lo como %s: %s.\nN?o recebe mais linhas; pare-o novamente para salvá-lo.",
        "Nagranie wype?ni?o ostatni wiersz arkusza (%d rekordów), ale nie mo?na go zapisa? jako %s: %s.\nNie przyjmuje ju? wierszy; zatrzymaj je ponownie, aby je zapisa?.",
        "Záznam zaplnil poslední ?ádek listu (%d záznam?), ale nelze jej ulo?it jako %s: %s.\nDal?í ?ádky nep?ijímá; zastavte jej znovu, abyste jej ulo?ili.",
        "Snimka je popunila zadnji redak lista (%d zapisa), ali se ne mo?e spremiti kao %s: %s.\nNe prima vi?e redaka; zaustavite je ponovno da biste je spremili.",
    },
    // WAVE_MSG_ROWS_LOST
    {
        "有 %d 个采样无法写入（%s），记录中缺少这些采样。",
        "%d sample(s) could not be written (%s) and are missing from the recording.",
        "%d campioni non sono stati scritti (%s) e mancano nella registrazione.",
        "%d échantillon(s) n'ont pas pu être écrits (%s) et manquent dans l'enregistrement.",
        "%d ?rnek yaz?lamad? (%s) ve kay?tta eksik.",
        "%d Messwert(e) konnten nicht geschrieben werden (%s) und fehlen in der Aufzeichnung.",
        "%d muestra(s) no se pudieron escribir (%s) y faltan en el registro.",
        "%d amostra(s) n?o puderam ser gravadas (%s) e faltam no registro.",
        "Nie mo?na by?o zapisa? %d próbek (%s); brakuje ich w nagraniu.",
        "%d vzork? nebylo mo?né zapsat (%s) a v záznamu chybí.",
        "%d uzoraka nije bilo mogu?e zapisati (%s) i nedostaju u snimci.",
    },
    // WAVE_MSG_NOT_SHOWN
    {
        "记录已保存为 %s，但桌面上没有可以打开它的程序。",
        "The recording was saved as %s, but no program of the desktop could open it.",
        "La registrazione è stata salvata come %s, ma nessun programma del desktop ha potuto aprirla.",
        "L'enregistrement a été sauvegardé sous %s, mais aucun programme du bureau n'a pu l'ouvrir.",
        "Kay?t %s olarak kaydedildi, ancak masaüstünde onu a?abilecek bir program yok.",
        "Die Aufzeichnung wurde als %s gespeichert, aber kein Programm des Desktops konnte sie ?ffnen.",
        "El registro se guardó como %s, pero ningún programa del escritorio pudo abrirlo.",
        "O registro foi salvo como %s, mas nenhum programa da área de trabalho p?de abri-lo.",
        "Nagranie zosta?o zapisane jako %s, ale ?aden program pulpitu nie móg? go otworzy?.",
        "Záznam byl ulo?en jako %s, ale ?ádn? program plochy jej nemohl otev?ít.",
        "Snimka je spremljena kao %s, ali nijedan program radne povr?ine nije je mogao otvoriti.",
    },
};

// Sentence fragments meant for the "why" field of a message, hence no full stop and, where the
// language allows it, no capital at the start. The same fragment has to read well after a colon
// and inside brackets: with WAVE_WHY_NO_SPACE the English texts become "The recording cannot
// start: the disk is full." and "3 sample(s) could not be written (the disk is full) and are
// missing from the recording." As in kMessages, the first index is the enum value and the second
// the language, so a new reason needs a block at the place its enum value has.
constexpr const char *kReasons[WAVE_WHY_COUNT][TEXT_LANGUAGES] = {
    // WAVE_WHY_NO_FOLDER
    {
        "没有可以保存记录的文件夹",
        "there is no folder where it can be saved",
        "non c'è una cartella in cui salvarla",
        "aucun dossier ne permet de le sauvegarder",
        "kaydedilebilece?i bir klas?r yok",
        "es gibt keinen Ordner, in dem sie gespeichert werden kann",
        "no hay ninguna carpeta donde guardarlo",
        "n?o há pasta onde salvá-lo",
        "brak folderu, w którym mo?na go zapisa?",
        "není slo?ka, kam jej ulo?it",
        "nema mape u koju se mo?e spremiti",
    },
    // WAVE_WHY_NO_TEMP
    {
        "无法创建临时文件",
        "no temporary file can be made",
        "non si può creare un file temporaneo",
        "aucun fichier temporaire ne peut être créé",
        "ge?ici dosya olu?turulam?yor",
        "es kann keine tempor?re Datei angelegt werden",
        "no se puede crear un archivo temporal",
        "n?o é possível criar um arquivo temporário",
        "nie mo?na utworzy? pliku tymczasowego",
        "nelze vytvo?it do?asn? soubor",
        "ne mo?e se stvoriti privremena datoteka",
    },
    // WAVE_WHY_ACCESS
    {
        "没有写入权限",
        "writing there is not permitted",
        "la scrittura non è permessa",
        "l'écriture n'y est pas autorisée",
        "oraya yazma izni yok",
        "dort darf nicht geschrieben werden",
        "no se permite escribir allí",
        "n?o é permitido gravar ali",
        "zapis tam jest niedozwolony",
        "zápis tam není povolen",
        "pisanje tamo nije dopu?teno",
    },
    // WAVE_WHY_NO_SPACE
    {
        "磁盘已满",
        "the disk is full",
        "il disco è pieno",
        "le disque est plein",
        "disk dolu",
        "der Datentr?ger ist voll",
        "el disco está lleno",
        "o disco está cheio",
        "dysk jest pe?ny",
        "disk je pln?",
        "disk je pun",
    },
    // WAVE_WHY_NOT_FOUND
    {
        "文件夹不存在",
        "the folder does not exist",
        "la cartella non esiste",
        "le dossier n'existe pas",
        "klas?r yok",
        "der Ordner existiert nicht",
        "la carpeta no existe",
        "a pasta n?o existe",
        "folder nie istnieje",
        "slo?ka neexistuje",
        "mapa ne postoji",
    },
    // WAVE_WHY_IO
    {
        "磁盘写入失败",
        "the disk could not be written",
        "non è stato possibile scrivere sul disco",
        "le disque n'a pas pu être écrit",
        "diske yaz?lamad?",
        "auf den Datentr?ger konnte nicht geschrieben werden",
        "no se pudo escribir en el disco",
        "n?o foi possível gravar no disco",
        "nie mo?na zapisa? na dysku",
        "na disk nelze zapisovat",
        "na disk se nije moglo pisati",
    },
    // WAVE_WHY_NAMES_TAKEN
    {
        "所有可用的文件名都已被占用",
        "every name for it is taken",
        "tutti i nomi possibili sono già usati",
        "tous les noms possibles sont déjà pris",
        "tüm olas? adlar kullan?l?yor",
        "alle m?glichen Namen sind vergeben",
        "todos los nombres posibles están ocupados",
        "todos os nomes possíveis est?o ocupados",
        "wszystkie mo?liwe nazwy s? zaj?te",
        "v?echny mo?né názvy jsou obsazené",
        "sva mogu?a imena su zauzeta",
    },
};

}  // namespace

// Looks a button text up by position and returns a pointer to a string literal. The literal lives
// as long as the program, so the caller neither frees nor changes it. The pointer belongs to the
// language given in this call: after a change of language a button keeps its old text until the
// caller asks again and sets it.
const char *pcWaveButtonText(WaveButtonText text, unsigned char language)
{
    // WAVE_BUTTON_TEXTS is the enum's count and not a text, so it is refused together with larger
    // values; 0 to 3 pass. The test has to come before the lookup, because an index of 4 would
    // read the first entry of the next language's row, or beyond the table for the last language.
    // It covers the text index alone; the language is left to iTextColumn.
    if (text < 0 || text >= WAVE_BUTTON_TEXTS) return "";
    // Language first, text second, the reverse of the message and reason tables. The language code
    // is not itself a row number: iTextColumn turns it into one, and its result is used without a
    // further test, so it has to stay below TEXT_LANGUAGES.
    return kButtons[iTextColumn(language)][text];
}

// Takes the workbook's own column number, so a caller writing the title row can use one counter
// from 1 to WAVE_COLUMNS for both the cell and its title. A title row is built by calling this
// once per column with the same language code; a code that changed between the calls would mix
// languages in one row.
const char *pcWaveTitle(int column, unsigned char language)
{
    // Columns count from 1, so 0 is refused and 12 is accepted. Without the lower bound, column 0
    // would become index -1 in the lookup below.
    if (column < 1 || column > WAVE_COLUMNS) return "";
    // The step from the sheet's counting to the array's: column 1 reads entry 0, and column 12 in
    // English reads entry 11, "Battery".
    return kTitles[iTextColumn(language)][column - 1];
}

// Returns the raw format text with its "%" fields unfilled; filling them is the caller's work,
// with arguments in the type and order noted beside the enum value. The order differs between
// messages that look alike: WAVE_MSG_WRITE_STOPPED takes the record number, the reason and then
// the file, while WAVE_MSG_LAST_ROW_SAVE_FAILED takes the record count, the file and then the
// reason. Since the reason and the file are both "%s", swapping them compiles and prints a
// misleading sentence. A translation that changes the order or type of its fields would break the
// call for that language alone.
const char *pcWaveMessage(WaveMessage message, unsigned char language)
{
    // Keeps the count value WAVE_MSG_COUNT and anything beyond it out of the table. It does not
    // notice a message added to the enum without a block in kMessages: such a value passes, and
    // the entry read is a null pointer.
    if (message < 0 || message >= WAVE_MSG_COUNT) return "";
    // Message first, language second, so the wordings of one message stand together in the table
    // and their fields can be compared. Exchanging the two indexes would still compile, as both
    // are plain integers.
    return kMessages[message][iTextColumn(language)];
}

// The result is an argument for a message's "%s" and not a format itself. Fetch it with the same
// language code as the message from pcWaveMessage, or the finished sentence mixes two languages.
const char *pcWaveReason(WaveReason reason, unsigned char language)
{
    // The value here is a WaveReason, not a WorkbookStatus: the recording's results carry their
    // cause as a WorkbookStatus in an int, which has to be mapped to a reason before this call. A
    // status cast straight to the enum could pass this range test and still pick an unrelated
    // text.
    if (reason < 0 || reason >= WAVE_WHY_COUNT) return "";
    // Same index order as the messages: reason, then language column. WAVE_WHY_NO_TEMP (value 1)
    // in the English column 1 gives "no temporary file can be made".
    return kReasons[reason][iTextColumn(language)];
}
