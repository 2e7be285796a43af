// The OBD reader's messages and code-box lines in every language (UTF-8). A
// "?" stands for a letter that the GBK code page lacks; it is shown as it
// stands.
#include "obd/obd_internal.h"

#include "common/common.h"

namespace {

// Fields: pop-up title; port does not open; port of the ECU link; code file
// not loadable; codes cleared; no trouble code; code count head and tail;
// ending of a code without explanation.
constexpr ObdTexts kChinese = {
    "系统信息",
    "端口打开失败,请选择正确的端口!",
    "该端口正用于ECU通讯,请选择其他端口!",
    "PID解析库加载失败!",
    "故障码清除成功!",
    "系统良好,尚未检测到故障码！",
    "系统有:",
    "个故障码!",
    ":====>未定义故障解析!",
};

// Position alone ties a string to its field, so the nine lines must keep the order of the field
// list above; two swapped lines would show the wrong message.
constexpr ObdTexts kEnglish = {
    "System Information",
    "The port cannot be opened, please choose the correct port!",
    "This port is used by the ECU connection, please choose another port!",
    "The trouble code library could not be loaded!",
    "Trouble codes cleared successfully!",
    "System good, no trouble code found yet!",
    "The system has: ",
    " trouble codes!",
    ":====>No explanation defined for this code!",
};

// The count head ends in a blank and the tail begins with one because ShowStatus sets the number
// straight between them with "%s%03u%s": two codes read "Il sistema ha: 002 codici di errore!".
constexpr ObdTexts kItalian = {
    "Informazioni Sistema",
    "Impossibile aprire la porta, scegliere la porta corretta!",
    "Questa porta è usata dal collegamento con la ECU, scegliere un'altra porta!",
    "Impossibile caricare l'archivio dei codici di errore!",
    "Codici di errore cancellati con successo!",
    "Sistema a posto, nessun codice di errore rilevato!",
    "Il sistema ha: ",
    " codici di errore!",
    ":====>Nessuna spiegazione definita per questo codice!",
};

// A count of 0 takes the "no trouble code" text instead of head and tail, and one tail serves the
// counts from 1 up: a single code reads "Le système a: 001 codes défaut!".
constexpr ObdTexts kFrench = {
    "System Information",
    "Impossible d'ouvrir le port, choisissez le bon port!",
    "Ce port est utilisé par la liaison ECU, choisissez un autre port!",
    "La bibliothèque des codes défaut n'a pas pu être chargée!",
    "Codes défaut effacés avec succès!",
    "Système correct, aucun code défaut détecté!",
    "Le système a: ",
    " codes défaut!",
    ":====>Aucune explication définie pour ce code!",
};

constexpr ObdTexts kTurkish = {
    "Sistem Bilgileri",
    "Port a??lamad?, lütfen do?ru portu se?in!",
    "Bu port ECU ba?lant?s? taraf?ndan kullan?l?yor, lütfen ba?ka bir port se?in!",
    "Ar?za kodu kütüphanesi yüklenemedi!",
    "Ar?za kodlar? ba?ar?yla silindi!",
    "Sistem iyi, henüz ar?za kodu bulunamad?!",
    "Sistemde: ",
    " ar?za kodu var!",
    ":====>Bu kod i?in a??klama tan?ml? de?il!",
};

// The last string is set directly behind the code, as in "P0123:====>Für diesen Code ...", so it
// brings its own separator and needs no leading blank.
constexpr ObdTexts kGerman = {
    "System-Information",
    "Der Port kann nicht ge?ffnet werden, bitte den richtigen Port w?hlen!",
    "Dieser Port wird von der ECU-Verbindung benutzt, bitte einen anderen Port w?hlen!",
    "Die Fehlercode-Bibliothek konnte nicht geladen werden!",
    "Fehlercodes erfolgreich gel?scht!",
    "System in Ordnung, noch kein Fehlercode gefunden!",
    "Das System hat: ",
    " Fehlercodes!",
    ":====>Für diesen Code ist keine Erkl?rung hinterlegt!",
};

// Accented letters take two bytes each in UTF-8, so a text is longer in bytes than on the screen.
// The count line is built in 256 bytes and a code line in 500, the closing zero included; snprintf
// cuts what goes beyond that.
constexpr ObdTexts kSpanish = {
    "Información de Sistema",
    "No se puede abrir el puerto, elija el puerto correcto!",
    "Este puerto lo usa la conexión con la ECU, elija otro puerto!",
    "No se pudo cargar la biblioteca de códigos de avería!",
    "Códigos de avería borrados con éxito!",
    "Sistema correcto, aún no se detectó ningún código de avería!",
    "El sistema tiene: ",
    " códigos de avería!",
    ":====>No hay explicación definida para este código!",
};

constexpr ObdTexts kPortuguese = {
    "Informa??o sobre Sistema",
    "N?o é possível abrir a porta, escolha a porta correta!",
    "Esta porta é usada pela liga??o à ECU, escolha outra porta!",
    "N?o foi possível carregar a biblioteca de códigos de avaria!",
    "Códigos de avaria apagados com sucesso!",
    "Sistema bom, ainda n?o foi detetado nenhum código de avaria!",
    "O sistema tem: ",
    " códigos de avaria!",
    ":====>Nenhuma explica??o definida para este código!",
};

// Head, tail and the ending for an unexplained code are fragments joined to other text; the other
// messages are shown alone and must read as whole sentences.
constexpr ObdTexts kPolish = {
    "Informacje o systemie ",
    "Nie mo?na otworzy? portu, wybierz w?a?ciwy port!",
    "Ten port jest u?ywany przez po??czenie z ECU, wybierz inny port!",
    "Nie mo?na za?adowa? biblioteki kodów b??dów!",
    "Kody b??dów zosta?y skasowane!",
    "System sprawny, nie wykryto jeszcze kodów b??dów!",
    "System ma: ",
    " kodów b??dów!",
    ":====>Brak opisu dla tego kodu!",
};

// A field added to ObdTexts needs its string in each language: aggregate initialisation accepts a
// list that is too short and leaves a pointer at the end null.
constexpr ObdTexts kCzech = {
    "Systémové informace",
    "Port nelze otev?ít, vyberte správn? port!",
    "Tento port pou?ívá spojení s ECU, vyberte jin? port!",
    "Knihovnu chybov?ch kód? nelze na?íst!",
    "Chybové kódy byly úspě?ně vymazány!",
    "Systém v po?ádku, zatím nebyl zji?těn ?ádn? chybov? kód!",
    "Systém má: ",
    " chybov?ch kód?!",
    ":====>Pro tento kód není definován popis!",
};

// Reached by code 11, the last one. A further language needs its own table, an entry in kByCode,
// and the 12 raised both there and in ObdTextsFor.
constexpr ObdTexts kCroatian = {
    "System Information ",
    "Port se ne mo?e otvoriti, odaberite ispravan port!",
    "Ovaj port koristi veza s ECU, odaberite drugi port!",
    "Biblioteka kodova gre?aka nije u?itana!",
    "Kodovi gre?aka uspje?no obrisani!",
    "Sustav ispravan, jo? nije prona?en kod gre?ke!",
    "Sustav ima: ",
    " kodova gre?aka!",
    ":====>Za ovaj kod nije definiran opis!",
};

// By language code; 5 has no language of its own.
constexpr const ObdTexts *kByCode[12] = {
    &kChinese, &kEnglish, &kItalian,    &kFrench, &kTurkish, &kChinese,
    &kGerman,  &kSpanish, &kPortuguese, &kPolish, &kCzech,   &kCroatian,
};

}  // namespace

// The result refers to a constant with static lifetime, so a caller may keep it and never has to
// free it.
const ObdTexts &ObdTextsFor(unsigned char language)
{
    // The type is unsigned, so the upper bound is the only check needed: 11 gives Croatian, while
    // 12 to 255 fall back to Chinese instead of reading past the table.
    return language < 12 ? *kByCode[language] : kChinese;
}

// The language is read afresh at each call. A reference kept from an earlier call stays with the
// old language after a change.
const ObdTexts &ObdTextsNow(void)
{
    return ObdTextsFor(ucLanguage.load());
}
