// The link's texts in every language. A "?" stands where the texts of the
// original code page had no letter; they are shown as they stand.
#include "link/link_texts.h"

namespace {

// The strings are matched to LinkTexts by position, not by name, so their order here must follow
// the struct. The language sets below are built the same way. A string left out in the middle
// moves each later one up a field, and the last pointer silently becomes null; the compiler
// accepts both. The inner braces confine such a slip among the four status suffixes to those four.
// Chinese characters take three bytes each in UTF-8, so a buffer for a composed line has to be
// sized in bytes: the prefix here is four characters but eight bytes.
constexpr LinkTexts kChinese = {
    "请求 [",
    {"] 界面信息,请稍侯...", "] 界面信息成功！", "] 界面信息失败！",
     "] 界面信息不完整！"},
    "软件工作在离线状态,所有通讯事件无效!",
    "系统信息",
    "COM扫描程序即将启动，请稍候...",
    "COM扫描程序停止。",
    "软件正在扫描端口，请稍候...",
    "软件在COM1-COM15通讯口未检测到可通讯的ECU,\n软件将工作在离线状态,所有通讯事件无效!",
    "软件即将工作在离线状态,所有通讯事件无效!",
    "COM自动扫描随即开始",
    "无法打开COM%d!",
    "通讯忙:参数未发送到ECU,请重试!",
    "COM%d上的ECU通讯已中断!",
    " %u条参数修改未发送到ECU!",
};

// The prefix opens a quote that each suffix closes, with the tab label between them. A label
// Faults in state 0 reads: Request 'Faults' Screen Information, Please Wait... Changing the
// quoting therefore means editing the prefix and all four suffixes together. The offline text of
// state 255 stands alone and so carries no quote.
constexpr LinkTexts kEnglish = {
    "Request '",
    {"' Screen Information, Please Wait...", "' Screen Information Successful!",
     "' Screen Information Failed!",
     "' Screen Information Incomplete!"},
    "Software worked under offline, all communication events are invalid!",
    "System Information",
    "COM Scanning Start,Please Wait...",
    "COM Scanning Stop.",
    "Soft ware is scanning this Port, Please wait.",
    "Software can't detect the ECU communication on COM1 - COM15, \nSoftware will work under "
    "offline, all communication events are invalid!",
    "Software will be worked under offline, all communication events are invalid!",
    "The function of COM auto scanning will be started immediately!",
    "COM%d cannot be opened!",
    "The ECU link is busy: a setting was not sent, please try again!",
    "Connection to the ECU on COM%d lost!",
    " %u queued setting changes were not sent to the ECU!",
};

// Adjacent literals without a comma between them join into one string, as in the off-line status
// text and the no-ECU text here. A comma added at such a break would split one field into two and
// shift those after it. The space at the end of the first half is needed too, since joining
// inserts nothing.
constexpr LinkTexts kItalian = {
    "Richiesta '",
    {"' Schermata Informazioni, Please Wait...", "' Schermata Informazioni di successo!",
     "' Schermata Informazioni non riuscita!",
     "' Schermata Informazioni incompleta!"},
    "Il software sta lavorando in modo off-line,Tutti gli eventi di comunicazione non sono "
    "validi.",
    "Informazioni Sistema",
    "COM Scan Start, Please Wait...",
    "COM Scan Stop.",
    "Il software sta scansionando questa porta, attendere prego.",
    "Il software non rileva la comunicazione con la ECU su COM1 - COM15, \nIl software lavorerà "
    "in modo off-line, tutti gli eventi di comunicazione non sono validi!",
    "Il software lavorerà in modo off-line, tutti gli eventi di comunicazione non sono validi!",
    "La scansione automatica delle COM verrà avviata immediatamente!",
    "Impossibile aprire COM%d!",
    "Il collegamento con la ECU è occupato: un parametro non è stato inviato, riprovare!",
    "Collegamento con la ECU su COM%d perso!",
    " %u modifiche dei parametri non sono state inviate alla ECU!",
};

// The port-not-opened text is a printf format that takes the COM number as an int: port 3 gives
// "Impossible d'ouvrir COM3!". A literal percent sign added to one of the three format texts would
// have to be doubled, whereas the apostrophes need no escape.
constexpr LinkTexts kFrench = {
    "Demande '",
    {"' Cachez Infomation, Attendez S'il vous pla?t ...", "' Cachez Infomation Réussi!",
     "' Cachez Infomation Raté!",
     "' Informations incomplètes!"},
    "Le logiciel est travaillé sous autonome, tous les événements de communication sont sans "
    "fondement!",
    "System Information",
    "COM Scan Start, Please Wait...",
    "COM Scan Stop.",
    "Le logiciel analyse ce port, veuillez patienter.",
    "Le logiciel ne détecte pas la communication ECU sur COM1 - COM15, \nLe logiciel travaillera "
    "hors ligne, tous les événements de communication sont invalides!",
    "Le logiciel va travailler hors ligne, tous les événements de communication sont invalides!",
    "La recherche automatique des ports COM va démarrer immédiatement!",
    "Impossible d'ouvrir COM%d!",
    "La liaison ECU est occupée: un paramètre n'a pas été envoyé, veuillez réessayer!",
    "Liaison avec l'ECU sur COM%d perdue!",
    " %u modifications de paramètres n'ont pas été envoyées à l'ECU!",
};

// To printf the question marks are ordinary characters, as only a percent sign starts a
// conversion, so they are harmless in the three format texts. The blanks that end the status
// suffixes belong to the strings and are part of what is shown.
constexpr LinkTexts kTurkish = {
    "Talep etmek '",
    {"' Ekran bilgi, Lütfen Bekleyin ... ", "' Ekran Bilgileri Ba?ar?l?! ",
     "' Ekran Bilgi Ba?ar?s?z! ",
     "' Ekran Bilgileri eksik! "},
    "Yaz?l?m ?evrimd??? ?al??t?, tüm ileti?im etkinliklerini ge?ersiz! ",
    "Sistem Bilgileri",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "Yaz?l?m, Lütfen bekleyin Bu Port tar?yor ... ",
    "Yaz?l?m COM1 - COM15 üzerinde ECU ileti?imini alg?layam?yor, \nYaz?l?m ?evrimd??? "
    "?al??acak, tüm ileti?im olaylar? ge?ersiz!",
    "Yaz?l?m ?evrimd??? ?al??t? olacak , Tüm ileti?im etkinliklerini ge?ersiz!",
    "COM otomatik tarama i?levi hemen ba?lat?lacak!",
    "COM%d a??lam?yor!",
    "ECU ba?lant?s? me?gul: bir ayar g?nderilmedi, lütfen tekrar deneyin!",
    "COM%d üzerindeki ECU ba?lant?s? koptu!",
    " %u ayar de?i?ikli?i ECU'ya iletilmedi!",
};

// The unsent-writes text starts with a blank because it is put straight after the lost-link text.
// Port 4 with 2 writes gives "Verbindung zum ECU auf COM4 verloren! 2 Parameter?nderungen wurden
// nicht an das ECU gesendet!". Without that blank the two sentences would run together.
constexpr LinkTexts kGerman = {
    "Bitte '",
    {"' Schirm Infomation, Warten Sie Bitte...", "' Schirm Erfolgreicher Infomation!",
     "' Schirm Infomation Versagte!",
     "' Schirm Infomation unvollst?ndig!"},
    "Software wird unter indirekt gearbeitet, alle Nachrichtenereignisse sind ungültig!",
    "System-Information",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "Software scannt Diesen Hafen, Warten Sie Bitte...",
    "Software kann nicht den ECU mitgeteilt auf COM1 entdecken - COM15, \nSoftware wird unter "
    "indirekt gearbeitet, alle Nachrichtenereignisse sind ungültig",
    "Software wird unter indirekt gearbeitet, alle Nachrichtenereignisse sind ungültig!",
    "Die Funktion des COM Auto-Ansehens wird sofort angefangen!",
    "COM%d kann nicht ge?ffnet werden!",
    "Die ECU-Verbindung ist belegt: ein Parameter wurde nicht gesendet, bitte erneut versuchen!",
    "Verbindung zum ECU auf COM%d verloren!",
    " %u Parameter?nderungen wurden nicht an das ECU gesendet!",
};

// In the last text the question mark stands between the leading blank and the count, so 3 writes
// print as " ?3 cambios de parámetros" and so on. The count is still the only argument the format
// consumes.
constexpr LinkTexts kSpanish = {
    "Petición'",
    {"' Proteja Infomation, Por favor Espere...", "' ?Proteja Infomation Acertado!",
     "' ?Proteja Infomation Fracasado!",
     "' Información de pantalla incompleta!"},
    "?El software es trabajado bajo autónomo, todos los acontecimientos de comunicación son el "
    "inválido!",
    "Información de Sistema",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "El software está explorando este puerto, espere por favor.",
    "El software no detecta la comunicación con la ECU en COM1 - COM15, \nEl software trabajará "
    "fuera de línea, ?todos los eventos de comunicación son inválidos!",
    "?El software trabajará fuera de línea, todos los eventos de comunicación son inválidos!",
    "?La exploración automática de los COM comenzará de inmediato!",
    "?No se puede abrir COM%d!",
    "El enlace con la ECU está ocupado: un parámetro no se envió, ?inténtelo de nuevo!",
    "?Conexión con la ECU en COM%d perdida!",
    " ?%u cambios de parámetros no se enviaron a la ECU!",
};

// Each format text must keep exactly one conversion of the type its field documents: %d for the
// two with a COM number, %u for the count. The set is chosen at run time, so a mismatch in one
// language would show up only when that language is in use.
constexpr LinkTexts kPortuguese = {
    "Pedido '",
    {"' Proteja Infomation, Por Favor Espere...", "' Proteja Infomation Próspero!",
     "' Proteja Infomation Fracassado!",
     "' Informa??o da tela incompleta!"},
    "O software é trabalhado embaixo de fora de linha, todos os eventos de comunica??o s?o "
    "inválidos!",
    "Informa??o sobre Sistema",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "O software está verificando esta porta, por favor aguarde.",
    "O software n?o detecta a comunica??o com a ECU em COM1 - COM15, \nO software trabalhará "
    "fora de linha, todos os eventos de comunica??o s?o inválidos!",
    "O software vai trabalhar fora de linha, todos os eventos de comunica??o s?o inválidos!",
    "A verifica??o automática das COM será iniciada imediatamente!",
    "N?o é possível abrir COM%d!",
    "A liga??o à ECU está ocupada: um par?metro n?o foi enviado, tente novamente!",
    "Liga??o à ECU em COM%d perdida!",
    " %u altera??es de par?metros n?o foram enviadas à ECU!",
};

// The range COM1 - COM15 is written out in the no-ECU text rather than formatted in, here as in
// the other sets. If the scanned range changes, this sentence has to be edited in every language.
// Its \n breaks the message into two lines.
constexpr LinkTexts kPolish = {
    "??danie  '",
    {"' Ekranie informacji, prosz? czeka? ... ", "' Ekran informacji o pomy?lnie! ",
     "' Ekran informacji o powiod?o si?! ",
     "' Ekran informacji niekompletny! "},
    "Oprogramowanie to pracuje w trybie offline, wszystkich zdarzeń komunikacyjnych s? "
    "niewa?ne! ",
    "Informacje o systemie ",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "Oprogramowanie skanuje ten port, prosz? czeka?.",
    "Oprogramowanie nie wykrywa komunikacji z ECU na COM1 - COM15, \nOprogramowanie b?dzie "
    "pracowa? w trybie offline, wszystkie zdarzenia komunikacyjne s? niewa?ne!",
    "Oprogramowanie b?dzie pracowa? w trybie offline, wszystkie zdarzenia komunikacyjne s? "
    "niewa?ne!",
    "Automatyczne skanowanie portów COM rozpocznie si? natychmiast!",
    "Nie mo?na otworzy? COM%d!",
    "Po??czenie z ECU jest zaj?te: parametr nie zosta? wys?any, spróbuj ponownie!",
    "Utracono po??czenie z ECU na COM%d!",
    " %u zmian ustawień nie wys?ano do ECU!",
};

// A set's language code comes from its place in kByCode, not from where it is defined: this one is
// code 10 because it is the eleventh entry there. Reordering the definitions changes nothing,
// while reordering the table changes which language a code selects.
constexpr LinkTexts kCzech = {
    "Po?adavek '",
    {"' Informace na obrazovce, ?ekejte prosím ... ", "' Obrazovce Informace úspě?ná! ",
     "' Obrazovce Informace Failed! ",
     "' Informace obrazovky neúplné! "},
    "Software je zpracován v re?imu offline, v?echny komunika?ní události jsou neplatné! ",
    "Systémové informace",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "Software prohledává tento port, ?ekejte prosím.",
    "Software nedetekuje komunikaci s ECU na COM1 - COM15, \nSoftware bude pracovat v re?imu "
    "offline, v?echny komunika?ní události jsou neplatné!",
    "Software bude pracovat v re?imu offline, v?echny komunika?ní události jsou neplatné!",
    "Automatické prohledávání port? COM bude okam?itě spu?těno!",
    "COM%d nelze otev?ít!",
    "Spojení s ECU je obsazeno: parametr nebyl odeslán, zkuste to znovu!",
    "Spojení s ECU na COM%d bylo ztraceno!",
    " %u změn nastavení nebylo odesláno do ECU!",
};

// Being the last entry of the table, this set has code 11, the highest with its own language. A
// further set must be defined above the table, since the table takes its address.
constexpr LinkTexts kCroatian = {
    "Zahtjev '",
    {"' Screen informacije, molimo pri?ekajte ... ", "' Zaslon Informacije Uspje?no! ",
     "' Zaslon Informacije neuspijelo! ",
     "' Zaslon Informacije nepotpune! "},
    "Softver je izra?en pod isklju?en, sva komunikacija doga?aji su neva?e?i! ",
    "System Information ",
    "COM Scan Start,Please Wait...",
    "COM Scan Stop.",
    "Softver pretra?uje ovaj port, molimo pri?ekajte.",
    "Softver ne mo?e otkriti komunikaciju s ECU na COM1 - COM15, \nSoftver ?e raditi izvan "
    "mre?e, svi komunikacijski doga?aji su neva?e?i!",
    "Softver ?e raditi izvan mre?e, svi komunikacijski doga?aji su neva?e?i!",
    "Automatsko pretra?ivanje COM portova po?inje odmah!",
    "COM%d se ne mo?e otvoriti!",
    "Veza s ECU je zauzeta: parametar nije poslan, poku?ajte ponovno!",
    "Veza s ECU na COM%d je izgubljena!",
    " %u promjena postavki nije poslano u ECU!",
};

// By language code; 5 has no language of its own.
constexpr const LinkTexts *kByCode[12] = {
    &kChinese, &kEnglish, &kItalian,    &kFrench, &kTurkish, &kChinese,
    &kGerman,  &kSpanish, &kPortuguese, &kPolish, &kCzech,   &kCroatian,
};

}  // namespace

// The reference is to a constant with static storage, so it and the strings behind it stay valid
// for the whole run, need no freeing and can be read from any thread without a lock. A caller that
// keeps it keeps the old language after a switch; calling again with the new code fetches the
// other set.
const LinkTexts &LinkTextsFor(unsigned char language)
{
    // The bound is tested before the table is read, so an unknown code never indexes past its end:
    // 11 gives Croatian, while 12 or 255 falls back to Chinese. Code 5 passes the test and reaches
    // Chinese through its own entry. The 12 here and the table's size must grow together; a larger
    // size without a matching entry would leave a null pointer to be dereferenced.
    return language < 12 ? *kByCode[language] : kChinese;
}
