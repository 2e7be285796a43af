// The texts of the working pages as data: one row per text, one column per
// language (Chinese, English, Italian, French, Turkish, German, Spanish,
// Portuguese, Polish, Czech, Croatian). A letter that the GBK code page
// cannot hold stands as "?".
#include "pages/work_pages.h"

#include "common/common.h"
#include "platform/ui/ui.h"

namespace {

// The width of every row below, and one more than the highest column LanguageColumn returns (10).
// A twelfth language needs this number raised, a string added at the end of each row and a case in
// LanguageColumn. Raising the number alone still compiles: the missing last strings become null
// pointers, and pcWorkText would hand them out as soon as a case returned the new column. A row
// with more strings than this number does not compile.
constexpr int kLanguages = 11;

// The rows stand in the order of enum WorkText, because pcWorkText uses the enumerator as the row
// index: WT_STUDY_CLEARED is 4 and finds the fifth row. The names above the rows are comments that
// the compiler does not compare with the enum, so a new enumerator needs its row at the same
// place, or the texts after it move by one. A missing comma is just as silent: C++ joins the two
// neighbouring literals, the later languages of that row move one column down and the last one
// becomes null.
constexpr const char *kWorkTexts[WT_COUNT][kLanguages] = {
    // WT_STUDY_START_TITLE
    {
        "系统信息",
        "System Information",
        "Informazioni Sistema",
        "System Information",
        "Sistem Bilgileri",
        "System-Information",
        "Información de Sistema",
        "Informa??o sobre Sistema",
        "Informacje o systemie ",
        "System Information",
        "System Information ",
    },
    // WT_STUDY_START_TEXT
    {
        "\t\t\t\t   \t\t\t\t   \t\t\t\t   \t\t\t\t   安全须知:\n=================================\n1:将车靠边停稳,使发动机进入怠速状态！\n=================================",
        "                     Safety Tips:\n========================================================\nPull over the car and make the engine to be stable idle!\n========================================================\n",
        "\t\t\t\t     \t\t\t \t\t\t\t     \t\t\t \t\t\t\t     \t\t\t \t\t\t\t     \t\t\t Suggerimenti per la sicurezza:\n=========================================================================\nTenere al lato della fermata del tram, in modo che il motore in stand-by!\n=========================================================================",
        "                     Bouts de Sécurité:\n========================================================\nFaites le parc de stationnement de c?té stabile et le moteur dans paresseux!\n========================================================\n",
        "                     Güvenlik ?pu?lar?:\n========================================================\nOtopark kenara ve motora bo?ta stabil olun! \n========================================================\n",
        "                     Sicherheitstipps:\n========================================================\nMachen Sie den Parkplatz beiseite stabile und den Motor in mü?ig!\n========================================================\n",
        "                     Puntas de Seguridad:\n========================================================\n?Haga el parking aparte stabile y el motor en ocioso!\n========================================================\n",
        "                     Dicas de Seguran?a:\n========================================================\nFa?a o parque de carro à parte stabile e o motor em ocioso!\n========================================================\n",
        "                     Wskazówki dotycz?ce bezpieczeństwa: \n========================================================\nDoda? do parkingu na bok stabilny i silnika na biegu ja?owym! \n========================================================\n",
        "                     Tipy pro vy??í bezpe?nost :\n========================================================\nMake parkovi?tě stranou stabilní a motor na volnoběh! \n========================================================\n",
        "                    Savjeti za sigurnost: \n========================================================\nMake parkirali?tu stranu stabilan i motor u mirovanju! \n========================================================\n",
    },
    // WT_STUDY_EXIT_TITLE
    {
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
    },
    // WT_STUDY_EXIT_TEXT
    {
        "确定要退出吗?",
        "Are you sure to quit?",
        "Sei sicuro di voler uscire?",
        "êtes-vous s?rs d'arrêter ?",
        "??kmak emin misiniz? ",
        "Sind Sie sicher aufzuh?ren?",
        "?Usted está seguro para marcharse?",
        "Você é seguro de parar?",
        "Czy na pewno chcesz zamkn???",
        "Jste si jisti, odejít?",
        "Jeste li sigurni da ste zatvorili?",
    },
    // WT_STUDY_CLEARED
    {
        "前面的信息已清除,请继续根据提示操作!",
        "The previous information is removed, please continue to operate according with instruction.",
        "Le informazioni precedenti sono stati rimossi, vi prego di continuare con le istruzioni! Grazie!",
        "Les renseignements précédents sont enlevés, continuez s'il vous pla?t à faire marcher la conformité avec l'instruction.",
        "?nceki bilgi, talimat do?rultusunda ?al??maya devam edebilirsiniz kald?r?l?r.",
        "Die vorherige Information wird entfernt, setzen Sie bitte fort, übereinstimmung mit der Instruktion zu bedienen.",
        "La información anterior es quitada, por favor siga haciendo funcionar el acuerdo con la instrucción.",
        "A informa??o prévia é retirada, por favor continue fazendo funcionar o acordo com a instru??o.",
        "Poprzednie informacje usuni?te, nadal dzia?a? zgodnie z instrukcj?. ",
        "P?edchozí informace jsou odstraněny, prosím, nadále fungovat podle instrukcí. ",
        "Prethodna informacija ukloniti, molimo Vas da nastavite s radom skladu s uputama.",
    },
    // WT_MANAGE_TITLE
    {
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
    },
    // WT_MANAGE_CONFIRM
    {
        "确认要写入这个记录吗?",
        "Are you sure to write this record?",
        "Sei sicuro di voler scrivere questo record?",
        "êtes-vous s?rs d'écrire ce record?",
        "Bu kayd? yazmak i?in emin misiniz?",
        "Sind Sie sicher, diese Aufzeichnung zu schreiben?",
        "?Usted está seguro para escribir este registro?",
        "Você é seguro de escrever este registro?",
        "Czy na pewno chcesz napisa? ten rekord? ",
        "Jste si jisti, k napsání tohoto záznamu? ",
        "Jeste li sigurni da pisati ovaj zapis?",
    },
    // WT_BLOCK_TITLE
    {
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
    },
    // WT_BLOCK_TEXT
    {
        "请输入-99到255的值",
        "Insert the value from -99 to 255",
        "Inserire il valore da -99 a 255",
        "Insérez la valeur de-99 à 255",
        "Eklemek -99 255 kadar de?eri ",
        "Fügen Sie den Wert von-99 bis 255 ein",
        "Inserte el valor de-99 a 255",
        "Insira o valor de-99 a 255",
        "Wstawianie warto?ci od -99 do 255 ",
        "Vlo?te hodnotu -99 a? 255 ",
        "Umetanje vrijednosti od -99 do 255 ",
    },
    // WT_BLOCK_ABSOLUTE
    {
        "绝对值",
        "Absolute",
        "Assoluto",
        "Absolu",
        "Absolute",
        "Absolut",
        "Absoluto",
        "Absoluto",
        "Absolute ",
        "Absolutní ",
        "Absolute",
    },
    // WT_BLOCK_LINEAR
    {
        "相对增加",
        "Linear",
        "Lineare",
        "Linéaire",
        "Mutlak ",
        "Zungen-",
        "Lineal",
        "Linear",
        "Linear ",
        "Lineární ",
        "Linearni ",
    },
    // WT_BLOCK_PERCENT
    {
        "比例增加",
        "Percentage",
        "Percentuale",
        "Pourcentage",
        "Yüzde ",
        "Prozentsatz",
        "Porcentaje",
        "Porcentagem",
        "Procent",
        "Procento ",
        "Postotak",
    },
    // WT_FORMAT_TITLE
    {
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
    },
    // WT_FORMAT_ERROR
    {
        "对不起,您输入的格式错误!",
        "Sorry, the format is error!",
        "Siamo spiacenti, il formato è l'errore!",
        "Désolé, le format est l'erreur!",
        "üzgünüm , bi?iminde hata!",
        "Schade, das Format ist Fehler!",
        "?Lamentable, el formato es el error!",
        "Arrependido, o formato é o erro!",
        "Niestety, format jest b??d! ",
        "Omlouváme se, formát je chyba!",
        "Na?alost, format je pogre?ka!",
    },
    // WT_MENU_TITLE
    {
        "系统信息",
        "System Information",
        "Informazioni Sistema",
        "System Information",
        "Sistem Bilgileri",
        "System-Information",
        "Información de Sistema",
        "System Information",
        "Informacje o systemie ",
        "Systémové informace",
        "System Information ",
    },
    // WT_MENU_TEXT
    {
        "请输入0-100的值",
        "Insert the value from 0-100",
        "Inserire il valore 0-100",
        "Insérez la valeur de 0-100",
        "Insert 0-100 den de?eri ",
        "Fügen Sie den Wert von 0-100 ein",
        "Inserte el valor de 0-100",
        "Insira o valor de 0-100",
        "Wstaw warto?? od 0-100 ",
        "Vlo?te hodnoty 0-100 ",
        "Umetni vrijednost 0-100 ",
    },
    // WT_MENU_OK
    {
        "确定",
        "OK",
        "OK",
        "BIEN",
        "Tamam ",
        "OK",
        "OKEY",
        "OKEY",
        "OK",
        "OK",
        "U redu ",
    },
    // WT_MENU_CANCEL
    {
        "取消",
        "Cancel",
        "Cancel",
        "Annuler",
        "Iptal ",
        "Annullieren",
        "Anular",
        "Cancelamento",
        "Anuluj",
        "Zru?it",
        "Odustani",
    },
    // WT_DIAG_TITLE
    {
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
    },
    // WT_DIAG_CLEAR_FAULTS
    {
        "确认要清除故障码吗?",
        "Are you sure to reset Error code?",
        "Sei sicuro di voler ripristinare il codice di errore?",
        "êtes-vous s?rs au code d'Erreur de reconstruction?",
        "Hata kodu s?f?rlamak i?in emin misiniz? ",
        "Sind Sie sicher, Fehlercode neu zu fassen?",
        "?Usted está seguro para reinicializar el código de Error?",
        "Você é seguro de reinicializar o código Incorreto?",
        "Czy na pewno chcesz zresetowa? kod b??du? ",
        "Jste si jisti, resetovat Kód chyby? ",
        "Jeste li sigurni da ponovo Gre?ka kod? ",
    },
    // WT_DIAG_RESET_GAS_TIME
    {
        "确认要清除这个时间吗?",
        "Are you sure to Reset this time?",
        "Sei sicuro di voler Reset questa volta?",
        "êtes-vous s?rs à la Reconstruction cette fois?",
        "Bu süre s?f?rlama emin misiniz?",
        "Sind Sie sicher, dieses Mal Neu zu fassen?",
        "Están usted seguro para Reinicializar esta vez?",
        "Você é seguro de Reinicializar esta vez?",
        "Czy na pewno chcesz Reset tym razem? ",
        "Jste si jisti, a? k Nová sazba tentokrát?",
        "Jeste li sigurni da to Nanovo nao?triti ovom trenutku?",
    },
    // WT_DIAG_RESET_SYSTEM_TIME
    {
        "确认要清除这个时间吗?",
        "Are you sure to Reset this time?",
        "Sei sicuro di voler Reset questa volta?",
        "êtes-vous s?rs à la Reconstruction cette fois?",
        "Bu süre s?f?rlama emin misiniz? ",
        "Sind Sie sicher, dieses Mal Neu zu fassen?",
        "?Usted está seguro para Reinicializar esta vez?",
        "Você é seguro de Reinicializar esta vez?",
        "Czy na pewno chcesz Reset tym razem? ",
        "Jste si jisti, a? k Nová sazba tentokrát? ",
        "Jeste li sigurni da to Nanovo nao?triti ovom trenutku? ",
    },
    // WT_NOT_READ_YET
    {
        "尚未从ECU读到这些数值,未写入任何数据。请重新进入该页面。",
        "These values have not been read from the ECU yet: nothing was written. Enter the page again.",
        "Questi valori non sono ancora stati letti dalla ECU: nulla è stato scritto. Rientrare nella pagina.",
        "Ces valeurs n'ont pas encore été lues dans l'ECU: rien n'a été écrit. Revenez sur la page.",
        "Bu de?erler henüz ECU'dan okunmad?: hi?bir ?ey yaz?lmad?. Sayfaya tekrar girin.",
        "Diese Werte wurden noch nicht aus der ECU gelesen: nichts wurde geschrieben. Seite erneut aufrufen.",
        "Estos valores aún no se han leído de la ECU: no se ha escrito nada. Vuelva a entrar en la página.",
        "Estes valores ainda n?o foram lidos da ECU: nada foi escrito. Entre novamente na página.",
        "Te warto?ci nie zosta?y jeszcze odczytane z ECU: nic nie zapisano. Wejd? ponownie na stron?.",
        "Tyto hodnoty je?tě nebyly z ECU na?teny: nic nebylo zapsáno. Otev?ete stránku znovu.",
        "Ove vrijednosti jo? nisu pro?itane iz ECU: ni?ta nije upisano. Ponovno otvorite stranicu.",
    },
    // WT_STEP_OUT_OF_RANGE
    {
        "该调整超出ECU可保存的范围,未写入任何数据。",
        "The step leaves the range the ECU can store: nothing was written.",
        "Il passo esce dal campo che la ECU può memorizzare: nulla è stato scritto.",
        "Le pas sort de la plage que l'ECU peut enregistrer: rien n'a été écrit.",
        "Ad?m ECU'nun saklayabilece?i aral???n d???nda: hi?bir ?ey yaz?lmad?.",
        "Der Schritt verl?sst den Bereich, den die ECU speichern kann: nichts wurde geschrieben.",
        "El paso sale del rango que la ECU puede guardar: no se ha escrito nada.",
        "O passo sai da faixa que a ECU pode guardar: nada foi escrito.",
        "Krok wykracza poza zakres, który ECU mo?e zapisa?: nic nie zapisano.",
        "Krok p?ekra?uje rozsah, kter? ECU doká?e ulo?it: nic nebylo zapsáno.",
        "Korak izlazi iz raspona koji ECU mo?e spremiti: ni?ta nije upisano.",
    },
    // WT_STUDY_WRITE_FAILED
    {
        "自学习结果未能全部写入ECU,请检查连接后按“继续”重新写入。",
        "The learned values could not all be sent to the ECU. Check the connection, then press Ready to write them again.",
        "I valori appresi non sono stati inviati tutti alla ECU. Controllare il collegamento, poi premere Ready per scriverli di nuovo.",
        "Les valeurs apprises n'ont pas toutes été envoyées à l'ECU. Vérifiez la connexion, puis appuyez sur Ready pour les écrire à nouveau.",
        "?grenilen de?erlerin tümü ECU'ya g?nderilemedi. Ba?lant?y? kontrol edin, sonra yeniden yazmak i?in Ready'ye bas?n.",
        "Die gelernten Werte konnten nicht alle an die ECU gesendet werden. Verbindung prüfen, dann Ready drücken, um sie erneut zu schreiben.",
        "No se pudieron enviar a la ECU todos los valores aprendidos. Compruebe la conexión y pulse Ready para escribirlos de nuevo.",
        "Nem todos os valores aprendidos foram enviados à ECU. Verifique a liga??o e prima Ready para escrevê-los de novo.",
        "Nie wszystkie wyuczone warto?ci zosta?y wys?ane do ECU. Sprawd? po??czenie i naci?nij Ready, aby zapisa? je ponownie.",
        "Nau?ené hodnoty nebyly v?echny odeslány do ECU. Zkontrolujte spojení a stiskněte Ready pro nové zapsání.",
        "Nisu sve nau?ene vrijednosti poslane u ECU. Provjerite vezu i pritisnite Ready za ponovni upis.",
    },
    // WT_STUDY_EXIT_UNANSWERED
    {
        "ECU未响应退出自学习的命令,本机已结束自学习,请检查连接。",
        "The ECU did not answer the end of the self-learning. The run is closed here; check the connection.",
        "La ECU non ha risposto alla fine dell'autoapprendimento. La procedura è chiusa qui; controllare il collegamento.",
        "L'ECU n'a pas répondu à la fin de l'auto-apprentissage. La procédure est fermée ici; vérifiez la connexion.",
        "ECU kendi kendine ?grenmenin bitimine yan?t vermedi. ??lem burada kapat?ld?; ba?lant?y? kontrol edin.",
        "Die ECU hat auf das Ende des Selbstlernens nicht geantwortet. Der Lauf ist hier beendet; Verbindung prüfen.",
        "La ECU no respondió al fin del autoaprendizaje. El proceso se ha cerrado aquí; compruebe la conexión.",
        "A ECU n?o respondeu ao fim da autoaprendizagem. O processo foi fechado aqui; verifique a liga??o.",
        "ECU nie odpowiedzia?o na zako?czenie samouczenia. Proces zamkni?to tutaj; sprawd? po??czenie.",
        "ECU neodpovědělo na ukon?ení samou?ení. Běh je zde ukon?en; zkontrolujte spojení.",
        "ECU nije odgovorio na zavr?etak samou?enja. Postupak je ovdje zatvoren; provjerite vezu.",
    },
    // WT_STUDY_NEUTRAL_KB
    {
        "自学习未完成:开始自学习时K-B修正已被设为中性值(K 100%, 偏移 0 ms)。请检查K-B页面或重新进行自学习。",
        "The self-learning did not finish: its start set the K-B correction to neutral (K 100 %, offset 0 ms). Check the K-B pages or run the self-learning again.",
        "L'autoapprendimento non è terminato: all'avvio la correzione K-B è stata messa a neutro (K 100 %, offset 0 ms). Controllare le pagine K-B o ripetere l'autoapprendimento.",
        "L'auto-apprentissage n'est pas terminé: son démarrage a mis la correction K-B au neutre (K 100 %, décalage 0 ms). Vérifiez les pages K-B ou relancez l'auto-apprentissage.",
        "Kendi kendine ?grenme bitmedi: ba?lang?c? K-B düzeltmesini n?tr yapt? (K %100, ofset 0 ms). K-B sayfalar?n? kontrol edin veya ?grenmeyi yeniden ba?lat?n.",
        "Das Selbstlernen wurde nicht beendet: sein Start hat die K-B-Korrektur neutral gesetzt (K 100 %, Offset 0 ms). K-B-Seiten prüfen oder das Selbstlernen wiederholen.",
        "El autoaprendizaje no terminó: al empezar puso la corrección K-B en neutro (K 100 %, desfase 0 ms). Revise las páginas K-B o repita el autoaprendizaje.",
        "A autoaprendizagem n?o terminou: o seu início p?s a corre??o K-B em neutro (K 100 %, desvio 0 ms). Verifique as páginas K-B ou repita a autoaprendizagem.",
        "Samouczenie nie zosta?o zako?czone: jego start ustawi? korekt? K-B na neutraln? (K 100 %, przesuni?cie 0 ms). Sprawd? strony K-B lub powtórz samouczenie.",
        "Samou?ení nebylo dokon?eno: jeho start nastavil korekci K-B na neutrální (K 100 %, posun 0 ms). Zkontrolujte stránky K-B nebo samou?ení opakujte.",
        "Samou?enje nije zavr?eno: njegov po?etak postavio je K-B korekciju na neutralno (K 100 %, pomak 0 ms). Provjerite K-B stranice ili ponovite samou?enje.",
    },
    // WT_MANAGE_YEAR_TOO_LATE
    {
        "记录无法保存这个年份(最晚为2015年),未写入记录。",
        "The record cannot hold this year (2015 at the latest): nothing was written.",
        "Il record non può contenere questo anno (al massimo 2015): nulla è stato scritto.",
        "L'enregistrement ne peut pas contenir cette année (2015 au plus tard): rien n'a été écrit.",
        "Kay?t bu y?l? tutamaz (en ge? 2015): hi?bir ?ey yaz?lmad?.",
        "Der Datensatz kann dieses Jahr nicht speichern (h?chstens 2015): nichts wurde geschrieben.",
        "El registro no puede guardar este a?o (2015 como máximo): no se ha escrito nada.",
        "O registo n?o pode guardar este ano (2015 no máximo): nada foi escrito.",
        "Rekord nie mo?e zapisa? tego roku (najpó?niej 2015): nic nie zapisano.",
        "Záznam nem??e obsahovat tento rok (nejpozději 2015): nic nebylo zapsáno.",
        "Zapis ne mo?e sadr?avati ovu godinu (najkasnije 2015): ni?ta nije upisano.",
    },
    // WT_MANAGE_FIELD_TOO_WIDE
    {
        "记录中有数值超出其存储位数,未写入记录。",
        "A value of the record does not fit its place: nothing was written.",
        "Un valore del record non entra nel suo campo: nulla è stato scritto.",
        "Une valeur de l'enregistrement ne tient pas dans sa place: rien n'a été écrit.",
        "Kayd?n bir de?eri yerine s??m?yor: hi?bir ?ey yaz?lmad?.",
        "Ein Wert des Datensatzes passt nicht in sein Feld: nichts wurde geschrieben.",
        "Un valor del registro no cabe en su campo: no se ha escrito nada.",
        "Um valor do registo n?o cabe no seu campo: nada foi escrito.",
        "Warto?? rekordu nie mie?ci si? w swoim polu: nic nie zapisano.",
        "Hodnota záznamu se nevejde do svého pole: nic nebylo zapsáno.",
        "Vrijednost zapisa ne stane u svoje polje: ni?ta nije upisano.",
    },
    // WT_MANAGE_SERIAL_LAST
    {
        "序列号已到65535,请手动输入下一个序列号。",
        "The serial number has reached 65535, the last one: enter the next serial number by hand.",
        "Il numero di serie ha raggiunto 65535, l'ultimo: inserire a mano il numero successivo.",
        "Le numéro de série a atteint 65535, le dernier: saisissez le suivant à la main.",
        "Seri numaras? son de?er olan 65535'e ula?t?: sonraki numaray? elle girin.",
        "Die Seriennummer hat 65535 erreicht, die letzte: die n?chste bitte von Hand eingeben.",
        "El número de serie ha llegado a 65535, el último: introduzca el siguiente a mano.",
        "O número de série chegou a 65535, o último: introduza o seguinte à m?o.",
        "Numer seryjny osi?gn?? 65535, ostatni: nast?pny wpisz r?cznie.",
        "Sériové ?íslo dosáhlo 65535, posledního: dal?í zadejte ru?ně.",
        "Serijski broj je dosegao 65535, posljednji: sljede?i unesite ru?no.",
    },
};

// Turns a language code into a column of kWorkTexts. The code cannot serve as the index itself:
// the codes with a text of their own run to 11 and leave out 5, while the columns run from 0 to 10
// without a gap, so code 11 would read past the end of a row. Every path returns a value from 0 to
// 10, which is why pcWorkText checks its text argument but not its language.
int LanguageColumn(unsigned char language)
{
    // The cases go by the names of the codes, so renumbering the LANG_ constants does not disturb
    // the table, and two constants of equal value would not compile. The returned numbers,
    // however, are tied to the order of the strings within each row: moving a language to another
    // column means changing its number here and its place in all the rows together.
    switch (language) {
    // Column 1 is the second string of a row, since column 0 belongs to Chinese. For WT_BLOCK_TEXT
    // this gives "Insert the value from -99 to 255".
    case LANG_ENGLISH: return 1;
    // A column may repeat the wording of another language: WT_MENU_CANCEL holds "Cancel" both here
    // and in column 1. Such a repeat still needs its own entry, as nothing looks into another
    // column for a text.
    case LANG_ITALIAN: return 2;
    // WT_MENU_OK shows the effect of the column: 3 gives "BIEN", where 1 and 2 both give "OK".
    case LANG_FRENCH: return 3;
    // Strings come back exactly as the table holds them, so the trailing space of "Tamam " in
    // WT_MENU_OK reaches the control as well. Code that compares or measures a text has to count
    // it.
    case LANG_TURKISH: return 4;
    // Column 5, although the language code 5 has no text of its own: columns and codes are
    // separate numberings, and a 5 in one says nothing about the other.
    case LANG_GERMAN: return 5;
    // A "?" in a string is an ordinary character by the time it gets here. Nothing turns it back
    // into a letter, so the opening "?" of the Spanish WT_BLOCK-style prompts and questions is
    // shown as it stands.
    case LANG_SPANISH: return 6;
    case LANG_PORTUGUESE: return 7;
    // The longest texts differ in length from language to language, and no length is kept beside
    // them: each string ends at its terminating zero, and whoever shows it has to cope with the
    // size.
    case LANG_POLISH: return 8;
    // Here too two titles of the same page differ: WT_STUDY_START_TITLE gives "System Information"
    // and WT_STUDY_EXIT_TITLE gives "Systémové informace". A change to one title row leaves the
    // others as they are.
    case LANG_CZECH: return 9;
    // The last column, kLanguages - 1. A larger number here would make pcWorkText read into the
    // next row, or past the table for the last text.
    case LANG_CROATIAN: return 10;
    // Takes in the Chinese code along with every value that has no case, such as 5 or 200. An
    // unexpected language value therefore still yields a full text from column 0 and not an error,
    // and a new language whose case is forgotten shows up as Chinese on the screen.
    default: return 0;
    }
}

}  // namespace

// Looks the text up without reading ucLanguage, so the result depends on the two arguments alone
// and a caller can ask for a language other than the current one. The pointer leads to a string
// literal: it stays valid for the whole run of the program, nobody frees it, and its characters
// must not be written to. Nothing is copied or formatted on the way, so calling it again for the
// same text costs only the lookup.
const char *pcWorkText(WorkText text, unsigned char language)
{
    // A WorkText can carry a number that is no enumerator when it was cast from an int, and
    // WT_COUNT itself is an enumerator without a row. With the 30 texts of today, 29
    // (WT_MANAGE_SERIAL_LAST) is the last value let through and 30 is turned away. Both
    // comparisons are needed because the compiler chooses the enum's underlying type: if it is
    // signed, a negative value is caught by the first one; if it is unsigned, that value turns up
    // as a very large number and is caught by the second. The caller gets a valid pointer in
    // either case.
    if (text < 0 || text >= WT_COUNT)
        return "";
    // Row first, then column. WT_MENU_OK is 16 and LANG_CROATIAN gives column 10, so the result is
    // kWorkTexts[16][10], "U redu "; with a code that has no case the same row gives its column 0,
    // "确定".
    return kWorkTexts[text][LanguageColumn(language)];
}

// The form for callers that simply want what the user reads now. The language is looked up at each
// call and not remembered, so a change of ucLanguage takes effect with the next call, while a text
// already placed in a control stays in the old language until someone sets it again. A title and a
// body fetched by two calls are two separate lookups.
const char *pcWorkText(WorkText text)
{
    // The second argument selects the overload above, so this is no recursion. The range check on
    // text and the fallback to Chinese are left to that overload, which keeps both rules in one
    // place.
    return pcWorkText(text, ucLanguage.load());
}

// Picks the wording at the moment of the call, in the current language. The box keeps no list of
// messages: WorkWordsFit and the self-learning page both report through here, and the later
// message takes the place of the earlier one. A message that must not be missed needs a popup as
// well, which is how the self-learning page reports an unanswered exit.
void WorkStatusLine(WorkText text)
{
    // ResetTextBox replaces the whole content of the box, whereas InsertTextBoxLine, which the
    // self-learning page uses for its own text box, adds a line to it. iMainPl has to be the
    // handle of the loaded main panel by then, so this call belongs after the main window has been
    // set up.
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, pcWorkText(text));
}
