// The texts of the decoder's messages and of the self-learning prompt lines,
// one per language. A "?" stands for a letter that the GBK code page lacks;
// trailing blanks belong to the texts.
#include "decode/decode_internal.h"

namespace {

// Columns: Chinese, English, Italian, French, Turkish, German, Spanish,
// Portuguese, Polish, Czech, Croatian.
constexpr const char *kTexts[DT_TEXT_COUNT][11] = {
    // DT_TITLE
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
    // DT_DEFAULTS_RESTORED
    {
        "所有参数已成功恢复到默认值!",
        "All parameters have been set to default successfully!",
        "Tutti i parametri sono stati fissati per difetto con successo!",
        "Tous les paramètres ont été montrés pour n'être pas viable avec succès!",
        "Tüm parametreleri ba?ar?yla varsay?lan olarak ayarland?!",
        "Alle Rahmen sind gesetzt worden, um erfolgreich im Verzug zu sein!",
        "?Se ha puesto que todos los parámetros falten con éxito!",
        "Todos os parametros foram estabelecidos para faltar com sucesso!",
        "Wszystkie parametry zosta?y ustawione domy?lnie pomy?lnie! ",
        "V?echny parametry byly nastaveny na vychozí úspě?ně!",
        "Svi parametri su pode?ene na propust uspje?no! ",
    },
    // DT_GAS_TIME_CLEARED
    {
        "燃气工作时间清零成功!",
        "The gas work time is cleared successfully!",
        "Il lavoro a tempo parziale di gas viene eliminato con successo!",
        "Le temps de travail du gaz est dégagé avec succès!",
        "Gaz ?al??mas? ba?ar?yla temizlendi!",
        "Die Gasarbeitszeit wird erfolgreich gekl?rt!",
        "El tiempo de trabajo de gas es limpiado con éxito",
        "O tempo de trabalho de gás é compensado com sucesso!",
        "Czas pracy gaz jest oczyszczany z powodzeniem! ",
        "Plyn pracovní ?as je vylu?ován úspě?ně!",
        "Vrijeme plin rad je uspje?no izbrisan! ",
    },
    // DT_SYSTEM_TIME_CLEARED
    {
        "系统工作时间清零成功!",
        "The total work time of system is cleared successfully!",
        "Il tempo di lavoro totale del sistema è cancellato con successo!",
        "Le temps de travail total de système est dégagé avec succès!",
        "Sistemin toplam ?al??ma süresi ba?ar?yla temizlendi!",
        "Die Totalarbeitszeit des Systems wird erfolgreich gekl?rt!",
        "?El tiempo de trabajo total del sistema es limpiado con éxito!",
        "O tempo de trabalho total do sistema é compensado com sucesso!",
        "Ca?kowity czas pracy systemu jest usuwana z powodzeniem! ",
        "Celková doba práce systému je úspě?ně vymazány!",
        "Ukupno vrijeme rada sustava je uspje?no izbrisan! ",
    },
    // DT_STUDY_SEPARATOR
    {
        "=================================================",
        "=======================================================",
        "==================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
        "=======================================================",
    },
    // DT_STUDY_HEADING
    {
        "     进入自动标定模式,请参照提示操作!",
        "Into the self-tuning mode, please refer to the prompts!",
        "Entrata in modalità di autocalibrazione, seguire le istruzioni!",
        "Into the self-tuning mode, please refer to the prompts!",
        "Otomatik kalibrasyon moduna girildi, lütfen talimatlar? izleyin!",
        "Selbstkalibrierung gestartet, bitte den Hinweisen folgen!",
        "Entrando en modo de autocalibración, siga las indicaciones.",
        "Entrando no modo de autocalibra??o, siga as instru??es!",
        "Tryb autokalibracji w??czony, post?puj zgodnie z komunikatami! ",
        "Re?im automatické kalibrace zapnut, postupujte podle pokyn?! ",
        "Ulazak u na?in automatske kalibracije, slijedite upute! ",
    },
    // DT_STUDY_CHECK_1
    {
        "请检查:减压阀温度偏低、燃气压力偏低!",
        "Please check: The temperature of reducer is low , gas pressure is low!",
        "Controllare: temperatura del riduttore bassa, pressione del gas bassa!",
        "Vérifiez : température du réducteur basse, pression du gaz basse!",
        "Kontrol edin: Redükt?r s?cakl??? dü?ük, gaz bas?nc? dü?ük!",
        "Bitte prüfen: Reduzierertemperatur niedrig, Gasdruck niedrig!",
        "Compruebe: temperatura del reductor baja, presión de gas baja.",
        "Verifique: temperatura do redutor baixa, press?o do gás baixa!",
        "Sprawd?: niska temperatura reduktora, niskie ci?nienie gazu! ",
        "Zkontrolujte: nízká teplota reduktoru, nízk? tlak plynu! ",
        "Provjerite: niska temperatura reduktora, nizak tlak plina! ",
    },
    // DT_STUDY_CHECK_2
    {
        "请检查:减压阀温度偏低、燃气压力偏高!",
        "Please check: The temperature of reducer is low, gas pressure is high!",
        "Controllare: temperatura del riduttore bassa, pressione del gas alta!",
        "Vérifiez : température du réducteur basse, pression du gaz haute!",
        "Kontrol edin: Redükt?r s?cakl??? dü?ük, gaz bas?nc? yüksek!",
        "Bitte prüfen: Reduzierertemperatur niedrig, Gasdruck hoch!",
        "Compruebe: temperatura del reductor baja, presión de gas alta.",
        "Verifique: temperatura do redutor baixa, press?o do gás alta!",
        "Sprawd?: niska temperatura reduktora, wysokie ci?nienie gazu! ",
        "Zkontrolujte: nízká teplota reduktoru, vysok? tlak plynu! ",
        "Provjerite: niska temperatura reduktora, visok tlak plina! ",
    },
    // DT_STUDY_CHECK_3
    {
        "请检查:减压阀温度偏低!",
        "Please check: The temperature of reducer is low!",
        "Controllare: temperatura del riduttore bassa!",
        "Vérifiez : température du réducteur basse!",
        "Kontrol edin: Redükt?r s?cakl??? dü?ük!",
        "Bitte prüfen: Reduzierertemperatur niedrig!",
        "Compruebe: temperatura del reductor baja.",
        "Verifique: temperatura do redutor baixa!",
        "Sprawd?: niska temperatura reduktora! ",
        "Zkontrolujte: nízká teplota reduktoru! ",
        "Provjerite: niska temperatura reduktora! ",
    },
    // DT_STUDY_CHECK_4
    {
        "请检查:燃气压力偏低!",
        "Please check: Gas pressure is low!",
        "Controllare: pressione del gas bassa!",
        "Vérifiez : pression du gaz basse!",
        "Kontrol edin: Gaz bas?nc? dü?ük!",
        "Bitte prüfen: Gasdruck niedrig!",
        "Compruebe: presión de gas baja.",
        "Verifique: press?o do gás baixa!",
        "Sprawd?: niskie ci?nienie gazu! ",
        "Zkontrolujte: nízk? tlak plynu! ",
        "Provjerite: nizak tlak plina! ",
    },
    // DT_STUDY_CHECK_5
    {
        "请检查:燃气压力偏高!",
        "Please check: Gas pressure high!",
        "Controllare: pressione del gas alta!",
        "Vérifiez : pression du gaz haute!",
        "Kontrol edin: Gaz bas?nc? yüksek!",
        "Bitte prüfen: Gasdruck hoch!",
        "Compruebe: presión de gas alta.",
        "Verifique: press?o do gás alta!",
        "Sprawd?: wysokie ci?nienie gazu! ",
        "Zkontrolujte: vysok? tlak plynu! ",
        "Provjerite: visok tlak plina! ",
    },
    // DT_STUDY_CHECK_6
    {
        "未知故障!",
        "Please check: unknown fault!",
        "Controllare: guasto sconosciuto!",
        "Vérifiez : défaut inconnu!",
        "Kontrol edin: bilinmeyen hata!",
        "Bitte prüfen: unbekannter Fehler!",
        "Compruebe: fallo desconocido.",
        "Verifique: falha desconhecida!",
        "Sprawd?: nieznany b??d! ",
        "Zkontrolujte: neznámá chyba! ",
        "Provjerite: nepoznata gre?ka! ",
    },
    // DT_STUDY_ALREADY
    {
        "请检查:系统已处于自动标定模式!",
        "System is in the auto-calibration mode Now!",
        "Il sistema è già in modalità di autocalibrazione!",
        "Le système est déjà en mode d'auto-étalonnage!",
        "Sistem zaten otomatik kalibrasyon modunda!",
        "Das System ist bereits in der Selbstkalibrierung!",
        "El sistema ya está en modo de autocalibración.",
        "O sistema já está no modo de autocalibra??o!",
        "System jest ju? w trybie autokalibracji! ",
        "Systém je ji? v re?imu automatické kalibrace! ",
        "Sustav je ve? u na?inu automatske kalibracije! ",
    },
    // DT_STUDY_INVALID
    {
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
        "数据无效!",
    },
    // DT_STUDY_CONTINUE
    {
        "自动标定继续...",
        "auto-calibration to continue ...",
        "Autocalibrazione in corso ...",
        "Auto-étalonnage en cours ...",
        "Otomatik kalibrasyon devam ediyor ...",
        "Selbstkalibrierung l?uft weiter ...",
        "La autocalibración continúa ...",
        "Autocalibra??o em andamento ...",
        "Autokalibracja trwa ... ",
        "Automatická kalibrace pokra?uje ... ",
        "Automatska kalibracija se nastavlja ... ",
    },
    // DT_STUDY_EXITING
    {
        "系统正在退出自动标定模式(请观察指示灯,当只有油模式灯亮时，即表示已经退出)。",
        "The system is exiting auto-calibration mode (please observe the indicator lights when the petrol pattern light is on)",
        "Il sistema sta uscendo dalla modalità di autocalibrazione (osservare le spie: è uscito quando resta accesa solo la spia benzina)",
        "Le système quitte le mode d'auto-étalonnage (observez les voyants : c'est fait quand seul le voyant essence est allumé)",
        "Sistem otomatik kalibrasyon modundan ??k?yor (yaln?zca benzin lambas? yand???nda ??k?? tamamlanm??t?r)",
        "Das System verl?sst die Selbstkalibrierung (bitte die Anzeigen beobachten: beendet, wenn nur die Benzinlampe leuchtet)",
        "El sistema está saliendo del modo de autocalibración (observe los testigos: ha salido cuando solo se enciende el testigo de gasolina)",
        "O sistema está saindo do modo de autocalibra??o (observe as luzes: terminou quando só a luz de gasolina estiver acesa)",
        "System wychodzi z trybu autokalibracji (obserwuj kontrolki: zakończone, gdy ?wieci si? tylko kontrolka benzyny) ",
        "Systém ukon?uje re?im automatické kalibrace (sledujte kontrolky: hotovo, kdy? svítí jen kontrolka benzínu) ",
        "Sustav izlazi iz na?ina automatske kalibracije (pratite lampice: gotovo je kad svijetli samo lampica benzina) ",
    },
    // DT_STUDY_NOT_IN
    {
        "系统未处于自动标定模式,勿需退出！",
        "The system is not in auto-calibration mode, No need to quit!",
        "Il sistema non è in modalità di autocalibrazione, non occorre uscire!",
        "Le système n'est pas en mode d'auto-étalonnage, inutile de quitter!",
        "Sistem otomatik kalibrasyon modunda de?il, ??kmaya gerek yok!",
        "Das System ist nicht in der Selbstkalibrierung, Beenden nicht n?tig!",
        "El sistema no está en modo de autocalibración, no hace falta salir.",
        "O sistema n?o está no modo de autocalibra??o, n?o é preciso sair!",
        "System nie jest w trybie autokalibracji, nie trzeba wychodzi?! ",
        "Systém není v re?imu automatické kalibrace, není t?eba ukon?ovat! ",
        "Sustav nije u na?inu automatske kalibracije, nije potrebno izlaziti! ",
    },
    // DT_STUDY_STEP_1
    {
        "请关闭 空调、风扇、灯光后,单击“继 续”;",
        "Please turn off air conditioners, fans, lights and other loads, click Ready;",
        "Spegnere aria condizionata, ventole, luci e altri carichi, poi premere Ready;",
        "Coupez la climatisation, les ventilateurs, les feux et les autres charges, puis cliquez sur Ready;",
        "Klimay?, fanlar?, lambalar? ve di?er yükleri kapat?n, Ready'ye t?klay?n;",
        "Bitte Klimaanlage, Lüfter, Licht und andere Verbraucher ausschalten, dann Ready klicken;",
        "Apague el aire acondicionado, los ventiladores, las luces y otras cargas y pulse Ready;",
        "Desligue o ar condicionado, os ventiladores, as luzes e outras cargas e clique em Ready;",
        "Wy??cz klimatyzacj?, wentylatory, ?wiat?a i inne odbiorniki, kliknij Ready; ",
        "Vypněte klimatizaci, ventilátory, světla a dal?í spot?ebi?e, klikněte na Ready; ",
        "Isklju?ite klimu, ventilatore, svjetla i ostala tro?ila, kliknite Ready; ",
    },
    // DT_STUDY_STEP_2
    {
        "请打开 风扇、灯光后,单击“继 续”",
        "Please open the fans, lights and click Ready",
        "Accendere ventole e luci, poi premere Ready",
        "Allumez les ventilateurs et les feux, puis cliquez sur Ready",
        "Fanlar? ve lambalar? a??n, Ready'ye t?klay?n",
        "Bitte Lüfter und Licht einschalten, dann Ready klicken",
        "Encienda los ventiladores y las luces y pulse Ready",
        "Ligue os ventiladores e as luzes e clique em Ready",
        "W??cz wentylatory i ?wiat?a, kliknij Ready ",
        "Zapněte ventilátory a světla, klikněte na Ready ",
        "Uklju?ite ventilatore i svjetla, kliknite Ready ",
    },
    // DT_STUDY_STEP_4
    {
        "请关闭 空调、风扇、灯光后,单击“继 续”;",
        "Please turn off fans, lights and click Ready;",
        "Spegnere ventole e luci, poi premere Ready;",
        "Coupez les ventilateurs et les feux, puis cliquez sur Ready;",
        "Fanlar? ve lambalar? kapat?n, Ready'ye t?klay?n;",
        "Bitte Lüfter und Licht ausschalten, dann Ready klicken;",
        "Apague los ventiladores y las luces y pulse Ready;",
        "Desligue os ventiladores e as luzes e clique em Ready;",
        "Wy??cz wentylatory i ?wiat?a, kliknij Ready; ",
        "Vypněte ventilátory a světla, klikněte na Ready; ",
        "Isklju?ite ventilatore i svjetla, kliknite Ready; ",
    },
    // DT_STUDY_WAIT
    {
        "请稍候，数据处理中...",
        "Please wait, data processing ...",
        "Attendere, elaborazione dati ...",
        "Veuillez patienter, traitement des données ...",
        "Lütfen bekleyin, veriler i?leniyor ...",
        "Bitte warten, Daten werden verarbeitet ...",
        "Espere, procesando datos ...",
        "Aguarde, processando dados ...",
        "Prosz? czeka?, przetwarzanie danych ... ",
        "?ekejte prosím, zpracování dat ... ",
        "Pri?ekajte, obrada podataka ... ",
    },
    // DT_STUDY_DONE_SEPARATOR
    {
        "==================",
        "=====================================",
        "======================================================",
        "=====================================",
        "=====================================",
        "=====================================",
        "=====================================",
        "=====================================",
        "=====================================",
        "=====================================",
        "=====================================",
    },
    // DT_STUDY_DONE
    {
        "系统已完成自动标定。",
        "Auto-calibration system is completed.",
        "Autocalibrazione del sistema completata.",
        "L'auto-étalonnage du système est terminé.",
        "Otomatik kalibrasyon tamamland?.",
        "Selbstkalibrierung des Systems abgeschlossen.",
        "La autocalibración del sistema ha terminado.",
        "Autocalibra??o do sistema concluída.",
        "Autokalibracja systemu zakończona. ",
        "Automatická kalibrace systému dokon?ena. ",
        "Automatska kalibracija sustava je zavr?ena. ",
    },
    // DT_STUDY_ABORTED
    {
        "自动标定中止！",
        "Auto-calibration is aborted!",
        "Autocalibrazione interrotta!",
        "Auto-étalonnage interrompu!",
        "Otomatik kalibrasyon iptal edildi!",
        "Selbstkalibrierung abgebrochen!",
        "?Autocalibración interrumpida!",
        "Autocalibra??o interrompida!",
        "Autokalibracja przerwana! ",
        "Automatická kalibrace p?eru?ena! ",
        "Automatska kalibracija je prekinuta! ",
    },
};

// The note shown when the learned scale had to be reduced; only the Chinese
// one is framed by separator lines.
struct NoteLines {
    // The number of leading entries of apcLine in use: 4 in the Chinese note, 2 in the others. It
    // is typed by hand beside the strings and the compiler does not compare the two, so change it
    // together with them. A count above the number of strings given would hand null pointers to
    // the caller of iStudyNoteLines; one below it would drop the last lines.
    int iCount;
    // Pointers to string literals, which live as long as the program and belong to nobody. Entries
    // without a string in the initialiser are null, as the last two are in a note with a count of
    // 2. The size has to match the four places that iStudyNoteLines asks of its caller, so a fifth
    // line needs a larger array here, in that function's declaration and at each place that calls
    // it.
    const char *apcLine[4];
};
// Indexed by the result of iDecodeLanguageColumn, so the notes must stand in the same order as the
// columns of kTexts; nothing but the position ties a note to its language. With the bound fixed at
// 11, a note left out at the end still compiles and gives a count of 0 and no lines, while one
// left out in the middle also shifts the later languages by one. A "\n" inside a string breaks the
// line within a single entry.
constexpr NoteLines kNotes[11] = {
    {4,
     {"========================================================================",
      "参考提示:",
      "燃气压力、喷嘴孔径比配欠佳,可尝试调整或恢复 5段的Kmain,Toffset后,重试.)",
      "========================================================================"}},
    {2,
     {"Reference Note:",
      "Gas pressure, nozzle size maybe not be suitable, you can try to\n adjust or reset five paragraphs Kmain and Toffset later, then try again."}},
    {2,
     {"Nota:",
      "La pressione del gas o la misura degli ugelli potrebbero non essere adatte, provare\n a regolare o ripristinare i cinque tratti di Kmain e Toffset, poi riprovare."}},
    {2,
     {"Remarque :",
      "La pression du gaz ou la taille des gicleurs ne convient peut-être pas, essayez\n de régler ou de rétablir les cinq segments Kmain et Toffset, puis recommencez."}},
    {2,
     {"Reference Note:",
      "Gas pressure, nozzle aperture ratio maybe not appropriate, you can try to\n adjust or reset five paragraphs Kmain and Toffset later,then try again."}},
    {2,
     {"Hinweis:",
      "Gasdruck oder Düsengr??e passen m?glicherweise nicht, Sie k?nnen versuchen,\n die fünf Abschnitte Kmain und Toffset anzupassen oder zurückzusetzen, dann erneut versuchen."}},
    {2,
     {"Nota:",
      "La presión de gas o el tama?o de los inyectores quizá no sean adecuados, puede intentar\n ajustar o restablecer los cinco tramos de Kmain y Toffset y volver a probar."}},
    {2,
     {"Nota:",
      "A press?o do gás ou o tamanho dos bicos talvez n?o sejam adequados, tente\n ajustar ou restaurar os cinco segmentos de Kmain e Toffset e tente de novo."}},
    {2,
     {"Uwaga: ",
      "Ci?nienie gazu lub rozmiar dysz mog? by? niedopasowane, spróbuj\n dostosowa? lub przywróci? pi?? odcinków Kmain i Toffset, potem spróbuj ponownie. "}},
    {2,
     {"Poznámka: ",
      "Tlak plynu nebo velikost trysek mo?ná nevyhovuje, zkuste\n upravit nebo obnovit pět úsek? Kmain a Toffset a pak to zkuste znovu. "}},
    {2,
     {"Napomena: ",
      "Tlak plina ili veli?ina mlaznica mo?da nisu prikladni, poku?ajte\n podesiti ili vratiti pet segmenata Kmain i Toffset, zatim poku?ajte ponovno. "}},
};

}  // namespace

// Turns a language code into an index from 0 to 10, whatever byte comes in. Both pcDecodeText and
// iStudyNoteLines use the result as an index without checking it, so this range is what keeps them
// inside their tables. Adding a language takes a case here, one more string in each row of kTexts,
// one more entry in kNotes and a larger bound on both; a case added alone would index past the end
// of a row.
int iDecodeLanguageColumn(unsigned char language)
{
    // Codes and columns are two separate numberings that agree at first and then differ by one, so
    // a code must not be used as an index directly. Code 11 would already lie outside an 11-wide
    // row, whose last index is 10.
    switch (language) {
    // For codes 1 to 4 the column equals the code. Column 0 is left to the default branch, which
    // is why no case returns it.
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    // The last code that equals its column. Code 5 has no case and falls to the default, so the
    // next column, 5, belongs to code 6.
    case 4: return 4;
    // From here to code 11 the column is the code less one, since code 5 takes up no column: 6
    // gives 5, the German string, and 7 gives 6, the Spanish one. Giving code 5 a text of its own
    // would mean a new column at the end of the tables, or a shift of all these results.
    case 6: return 5;
    case 7: return 6;
    case 8: return 7;
    case 9: return 8;
    case 10: return 9;
    // The highest result, equal to the last index of both tables. A further language would return
    // 11, which needs the bounds raised to 12 first.
    case 11: return 10;
    // An unknown code yields a usable column and not an error value, so callers have no failure to
    // handle: code 5, code 12 and code 255 all end in column 0 and show the Chinese text.
    default: return 0;  // Chinese: code 0, the never-active 5 and every unknown code
    }
}

// Looks the string up in two steps: the text number picks the row, and iDecodeLanguageColumn turns
// the language code into the column. DT_TITLE with code 6, for example, is row 0 and column 5,
// "System-Information". The pointer leads to a constant literal, so the caller may keep it but
// must neither free nor change it. The language is an argument and not read from shared state, so
// a caller that loads it once gets all its strings in the same language even if the setting
// changes meanwhile.
const char *pcDecodeText(DecodeText text, unsigned char language)
{
    // Catches numbers cast to the enum from outside its range, and DT_TEXT_COUNT itself, which
    // counts the rows and has no text. The valid rows are 0 to 23. The compiler may choose an
    // unsigned type for the enum; a negative number then arrives as a large one and is caught by
    // the second comparison. The empty string keeps the promise that the result is never null, so
    // it can be passed on as a string without a check.
    if (text < 0 || text >= DT_TEXT_COUNT)
        return "";
    // The column needs no check, but the row is right only while the rows of kTexts stand in the
    // order of the DecodeText enumerators; the labels above the rows are comments and bind
    // nothing. A new enumerator needs its row at the same place. Because the table takes its size
    // from DT_TEXT_COUNT, a forgotten row still compiles: the rows after the gap show the wrong
    // message and the last one holds null pointers, which breaks the never-null promise.
    return kTexts[text][iDecodeLanguageColumn(language)];
}

// Copies the note's line pointers into the caller's array from index 0 and returns how many it
// wrote. The 4 in the parameter is not enforced, since an array parameter is a plain pointer in
// C++; the caller must really provide four places, because the Chinese note fills them all. Places
// beyond the returned number keep what they held before, so the caller has to stop at that number
// and not look for a null. The strings stay with the table and must not be freed.
int iStudyNoteLines(unsigned char language, const char *lines[4])
{
    // No range check is needed, as the column is 0 to 10 for any code. Code 3 takes the entry that
    // begins with "Remarque :", while code 5 falls back to column 0 and so takes the framed note
    // of four lines. The reference avoids copying the entry.
    const NoteLines &note = kNotes[iDecodeLanguageColumn(language)];
    // Runs to the note's own count and not to 4, so the null entries behind a shorter note do not
    // reach the caller. For language code 1 it writes lines[0] and lines[1] and leaves lines[2]
    // and lines[3] alone; for code 0 it writes all four. Just the pointers are copied, not the
    // characters.
    for (int i = 0; i < note.iCount; ++i)
        lines[i] = note.apcLine[i];
    // 4 for column 0 and 2 for the other columns, so a caller gets at least two lines. This counts
    // entries, not rows on the screen: the second English entry has a line break inside it, so its
    // 2 entries make three rows of text.
    return note.iCount;
}
