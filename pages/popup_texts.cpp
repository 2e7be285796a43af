// The texts of the pop-ups of the settings pages and the File menu in every
// language. A "?" stands where the GBK code page has no letter.
#include "pages/popup_texts.h"

#include "common/common.h"

namespace {

// Each set fills PagesTexts by position, so its entries must stand in the order of the fields in
// popup_texts.h. Two neighbouring texts that change places still compile and show the wrong
// message, while a text in the place of a number does not compile. A new field needs an entry at
// the same place in all eleven sets; a set that ends too early leaves its last pointers null. Here
// the heading of the warning has 25 blanks before it and 26 after it. With a Chinese character as
// two columns that is 25 + 11 + 26 = 62, close to the rule of 61 signs.
constexpr PagesTexts kChinese = {
    "系统信息",
    25, 0, 0, "重 要 提 示", 26, 61,
    "保存/加载参数文件功能 只能在与ECU正常联机的时候使用，要继续吗?",
    "请选择文件的保存目录",
    "系统信息",
    "请输入要保存文件的文件名",
    "确定保存",
    "取消保存",
    "\n参数文件保存完成!",
    "\n参数文件保存失败!",
    "\n参数文件加载完成!",
    "\n参数文件加载失败!",
    "执行这功能,将会使所有的参数恢复到默认值,确定执行吗?",
    "请选择待保存文件的目录",
    "保存界面为文件",
    "请输入要保存的文件名(不支持中文名)",
    "保存为bmp图片",
    "保存为jpg图片",
    "取 消",
    "ECU没有应答,文件未保存!",
    "ECU未连接,没有向ECU发送任何数据!",
    "该文件名无效:文件名不能为空,不能包含 / 、\\ 或控制字符!",
    "文件已存在,要替换吗?",
    "无法读取该文件,没有向ECU发送任何数据!",
    "该文件不包含254个有效参数,没有向ECU发送任何数据!",
    "ECU没有接收完整的文件,ECU中可能只有部分参数,请重新加载文件!",
    "界面图片保存失败!",
    "界面打印失败!",
    "正在保存或加载参数,请在完成后再关闭软件!",
    "温度不能低于-20°C,ECU保持原值!",
    "ECU没有确认恢复默认值:ECU中可能已是默认参数,也可能仍是原来的参数,"
     "喷嘴类型的默认表格没有重新写入。请进入各页面查看ECU中的参数,或再次恢复默认值!",
    "该文件名太长:请缩短到%d个字符以内!",
    "ECU拒绝恢复默认值,喷嘴类型的默认表格没有写入!",
};

// A line indented by one more blank carries on the literal above it: the compiler joins
// neighbouring literals into one text. The comma therefore ends an entry, not the line. A comma
// lost between two entries would join them, move every later text up by one field and leave
// pcRestoreRefused null. The restore question lays itself out with its own line breaks and blanks,
// with a line of blanks between the statement and the question, so its blanks are part of what the
// fitter sees.
constexpr PagesTexts kEnglish = {
    "System Information",
    19, 17, 35, "Warning", 0, 117,
    "The fuction of Save/Load parameter document should be used when connecting with ECU "
     "normally.Do you want to continue?",
    "Please Select Directory",
    "System Information",
    "Please input the file name",
    "OK",
    "Cancel",
    "\nSaving the data finished!",
    "\nSaving the data failed!",
    "\nLoading the data finished!",
    "\nLoading the data failed!",
    "After this operation, all parameters will be set to be default! \n                  "
     "                                       \n                  Are you sure to operate?",
    "Please Select Directory",
    "Save Screen to File",
    "Please input the file name",
    "Save as bmp Photo",
    "Save as jpg Photo",
    "Cancel",
    "The ECU did not answer: the file was not written.",
    "The ECU is not connected: nothing was sent to it.",
    "This name cannot be used for a file: type a name that is not empty and holds no / "
     "or \\ and no control character.",
    "This file exists already. Do you want to replace it?",
    "The file cannot be read: nothing was sent to the ECU.",
    "The file does not hold 254 valid settings: nothing was sent to the ECU.",
    "The ECU did not take the whole file: it may now hold part of it. Load the file "
     "again.",
    "The picture of the window could not be saved.",
    "The window could not be printed.",
    "Settings are being saved or loaded. Close the program when this has finished.",
    "Temperatures below -20 °C cannot be stored: the ECU keeps its value.",
    "The ECU did not confirm the restore of its defaults: it may now hold its defaults or "
     "its earlier settings, and the default tables of its injector type were not written "
     "again. Enter the pages to see what it holds, or restore the defaults again.",
    "This name is too long for a file: shorten it to %d characters or fewer.",
    "The ECU refused to restore its defaults, and the default tables of its injector "
     "type were not written.",
};

// The texts are UTF-8, so a buffer must be sized by bytes and not by letters. The overwrite
// question has 32 characters, but the accented letter in it takes two bytes: 33 bytes, and 34 with
// the closing zero. Four messages also make a promise that the caller has to keep. pcNotConnected,
// pcFileUnreadable and pcFileInvalid say that nothing was sent, so they fit only before the first
// setting goes out; after that pcPartialLoad is the true one. pcSaveNoReply says that no file was
// written.
constexpr PagesTexts kItalian = {
    "Informazioni Sistema",
    19, 17, 35, "Warning", 0, 117,
    "The fuction of Save/Load parameter document should be used when connecting with ECU "
     "normally.Do you want to continue?",
    "Selezionare la cartella",
    "Informazioni Sistema",
    "Inserire il nome del file",
    "OK",
    "Annulla",
    "\nSaving the data is finished!",
    "\nSaving the data is failed!",
    "\nLoading the data is finished!",
    "\nLoading the data is failed!",
    "Dopo questa operazione tutti i parametri torneranno ai valori predefiniti!\nSiete "
     "sicuri di procedere?",
    "Selezionare la cartella",
    "Salva schermata su file",
    "Inserire il nome del file",
    "Salva come bmp",
    "Salva come jpg",
    "Annulla",
    "La ECU non ha risposto: il file non è stato scritto.",
    "La ECU non è collegata: non è stato inviato nulla.",
    "Questo nome non può essere usato per un file: inserire un nome non vuoto, senza / o "
     "\\ e senza caratteri di controllo.",
    "Il file esiste già. Sostituirlo?",
    "Impossibile leggere il file: non è stato inviato nulla alla ECU.",
    "Il file non contiene 254 parametri validi: non è stato inviato nulla alla ECU.",
    "La ECU non ha ricevuto tutto il file: ora può contenerne solo una parte. Caricare "
     "di nuovo il file.",
    "Impossibile salvare l'immagine della finestra.",
    "Impossibile stampare la finestra.",
    "Salvataggio o caricamento dei parametri in corso. Chiudere il programma al termine.",
    "Le temperature sotto -20 °C non possono essere memorizzate: la ECU mantiene il suo "
     "valore.",
    "La ECU non ha confermato il ripristino dei valori predefiniti: ora può avere i valori "
     "predefiniti o le impostazioni precedenti, e le tabelle predefinite del suo tipo di "
     "iniettore non sono state riscritte. Aprire le pagine per vedere cosa contiene, o "
     "ripristinare di nuovo i valori predefiniti.",
    "Questo nome è troppo lungo per un file: accorciarlo a %d caratteri al massimo.",
    "La ECU ha rifiutato il ripristino dei valori predefiniti, e le tabelle predefinite "
     "del suo tipo di iniettore non sono state scritte.",
};

// pcLongName is the one text of a set that is a printf format. It holds a single %d and needs one
// int, the number of characters that fit: with 40 it ends in "raccourcissez-le à 40 caractères au
// plus." A translation must keep exactly one %d, since a second one would read an argument that
// was not passed. The other texts hold no percent sign and take no argument. The buffer for the
// result must have room for the digits as well as for the text.
constexpr PagesTexts kFrench = {
    "System Information",
    19, 17, 35, "Warning", 0, 117,
    "La fonction d'enregistrement/chargement du fichier de paramètres ne doit être "
     "utilisée qu'avec l'ECU connectée normalement. Voulez-vous continuer?",
    "Veuillez choisir le dossier",
    "System Information",
    "Veuillez entrer le nom du fichier",
    "OK",
    "Annuler",
    "\nL'enregistrement des données est terminé!",
    "\nL'enregistrement des données a échoué!",
    "\nLe chargement des données est terminé!",
    "\nLe chargement des données a échoué!",
    "Après cette opération, tous les paramètres reprendront leurs valeurs par "
     "défaut!\nVoulez-vous continuer?",
    "Veuillez choisir le dossier",
    "Enregistrer l'écran dans un fichier",
    "Veuillez entrer le nom du fichier",
    "Enregistrer en bmp",
    "Enregistrer en jpg",
    "Annuler",
    "L'ECU n'a pas répondu: le fichier n'a pas été écrit.",
    "L'ECU n'est pas connectée: rien ne lui a été envoyé.",
    "Ce nom ne peut pas servir de nom de fichier: entrez un nom non vide, sans / ni \\ "
     "et sans caractère de contr?le.",
    "Ce fichier existe déjà. Voulez-vous le remplacer?",
    "Le fichier ne peut pas être lu: rien n'a été envoyé à l'ECU.",
    "Le fichier ne contient pas 254 paramètres valides: rien n'a été envoyé à l'ECU.",
    "L'ECU n'a pas re?u tout le fichier: elle peut n'en contenir qu'une partie. Chargez "
     "le fichier à nouveau.",
    "L'image de la fenêtre n'a pas pu être enregistrée.",
    "La fenêtre n'a pas pu être imprimée.",
    "Des paramètres sont en cours d'enregistrement ou de chargement. Fermez le programme "
     "quand ce sera terminé.",
    "Les températures inférieures à -20 °C ne peuvent pas être enregistrées: l'ECU garde "
     "sa valeur.",
    "L'ECU n'a pas confirmé le rétablissement de ses valeurs par défaut: elle peut contenir "
     "ses valeurs par défaut ou ses anciens réglages, et les tables par défaut de son type "
     "d'injecteur n'ont pas été réécrites. Ouvrez les pages pour voir ce qu'elle contient, "
     "ou rétablissez de nouveau les valeurs par défaut.",
    "Ce nom est trop long pour un fichier: raccourcissez-le à %d caractères au plus.",
    "L'ECU a refusé le rétablissement de ses valeurs par défaut, et les tables par défaut "
     "de son type d'injecteur n'ont pas été écrites.",
};

constexpr PagesTexts kTurkish = {
    "Sistem Bilgileri",
    19, 17, 35, "Warning", 0, 117,
    "Parametre dosyas? kaydetme/yükleme i?levi yaln?zca ECU ile normal ba?lant? varken "
     "kullan?lmal?d?r. Devam etmek istiyor musunuz?",
    "Lütfen klas?r se?in",
    "Sistem Bilgileri",
    "Lütfen dosya ad?n? girin",
    "Tamam",
    "?ptal",
    "\nVerilerin kayd? tamamland?!",
    "\nVerilerin kayd? ba?ar?s?z!",
    "\nVerilerin yüklenmesi tamamland?!",
    "\nVerilerin yüklenmesi ba?ar?s?z!",
    "Bu i?lemden sonra tüm parametreler varsay?lan de?erlerine d?necek!\nDevam etmek "
     "istedi?inizden emin misiniz?",
    "Lütfen klas?r se?in",
    "Ekran? dosyaya kaydet",
    "Lütfen dosya ad?n? girin",
    "bmp olarak kaydet",
    "jpg olarak kaydet",
    "?ptal",
    "ECU yan?t vermedi: dosya yaz?lmad?.",
    "ECU ba?l? de?il: hi?bir ?ey g?nderilmedi.",
    "Bu ad dosya ad? olarak kullan?lamaz: bo? olmayan, / veya \\ ve kontrol karakteri "
     "i?ermeyen bir ad girin.",
    "Bu dosya zaten var. De?i?tirmek istiyor musunuz?",
    "Dosya okunam?yor: ECU'ya hi?bir ?ey g?nderilmedi.",
    "Dosya 254 ge?erli parametre i?ermiyor: ECU'ya hi?bir ?ey g?nderilmedi.",
    "ECU dosyan?n tamam?n? almad?: ?imdi dosyan?n yaln?zca bir k?sm?n? i?erebilir. "
     "Dosyay? yeniden yükleyin.",
    "Pencerenin resmi kaydedilemedi.",
    "Pencere yazd?r?lamad?.",
    "Parametreler kaydediliyor veya yükleniyor. ??lem bitince program? kapat?n.",
    "-20 °C alt?ndaki s?cakl?klar kaydedilemez: ECU kendi de?erini korur.",
    "ECU varsay?lan de?erlere d?nü?ü onaylamad?: ?imdi varsay?lan de?erleri ya da eski "
     "ayarlar?n? tutuyor olabilir ve enjekt?r tipinin varsay?lan tablolar? yeniden "
     "yaz?lmad?. Ne tuttu?unu g?rmek i?in sayfalara girin ya da varsay?lan de?erlere "
     "yeniden d?nün.",
    "Bu ad bir dosya i?in ?ok uzun: en fazla %d karaktere k?salt?n.",
    "ECU varsay?lan de?erlere d?nü?ü reddetti ve enjekt?r tipinin varsay?lan tablolar? "
     "yaz?lmad?.",
};

// The two texts on a failed restore describe different states of the ECU and must not be
// exchanged. pcRestoreUnconfirmed is for a reply that did not come: the ECU may hold its defaults
// or its earlier settings, so the text sends the fitter to the pages to look, or to restore again.
// pcRestoreRefused is for an ECU that answered and declined, so it leaves no doubt about which
// settings are held. Both say that the default tables of the injector type were not written, so
// they are true only if the caller skips those tables in both cases.
constexpr PagesTexts kGerman = {
    "System-Information",
    19, 17, 35, "Warning", 0, 117,
    "Die Funktion Parameterdatei speichern/laden darf nur bei normaler Verbindung mit "
     "der ECU benutzt werden. M?chten Sie fortfahren?",
    "Bitte Ordner w?hlen",
    "System-Information",
    "Bitte den Dateinamen eingeben",
    "OK",
    "Abbrechen",
    "\nDie Daten wurden gespeichert!",
    "\nDas Speichern der Daten ist fehlgeschlagen!",
    "\nDie Daten wurden geladen!",
    "\nDas Laden der Daten ist fehlgeschlagen!",
    "Nach diesem Vorgang werden alle Parameter auf die Standardwerte gesetzt!\nSind Sie "
     "sicher?",
    "Bitte Ordner w?hlen",
    "Bildschirm in Datei speichern",
    "Bitte den Dateinamen eingeben",
    "Als bmp speichern",
    "Als jpg speichern",
    "Abbrechen",
    "Die ECU hat nicht geantwortet: die Datei wurde nicht geschrieben.",
    "Die ECU ist nicht verbunden: es wurde nichts gesendet.",
    "Dieser Name kann nicht als Dateiname dienen: geben Sie einen Namen ein, der nicht "
     "leer ist und weder / noch \\ noch Steuerzeichen enth?lt.",
    "Die Datei existiert bereits. M?chten Sie sie ersetzen?",
    "Die Datei kann nicht gelesen werden: es wurde nichts an die ECU gesendet.",
    "Die Datei enth?lt keine 254 gültigen Parameter: es wurde nichts an die ECU gesendet.",
    "Die ECU hat nicht die ganze Datei erhalten: sie kann jetzt nur einen Teil davon "
     "enthalten. Laden Sie die Datei erneut.",
    "Das Bild des Fensters konnte nicht gespeichert werden.",
    "Das Fenster konnte nicht gedruckt werden.",
    "Parameter werden gespeichert oder geladen. Schlie?en Sie das Programm, wenn dies "
     "beendet ist.",
    "Temperaturen unter -20 °C k?nnen nicht gespeichert werden: die ECU beh?lt ihren "
     "Wert.",
    "Die ECU hat das Laden der Standardwerte nicht best?tigt: sie kann jetzt ihre "
     "Standardwerte oder ihre früheren Einstellungen enthalten, und die Standardtabellen "
     "ihres Injektortyps wurden nicht neu geschrieben. ?ffnen Sie die Seiten, um zu sehen, "
     "was sie enth?lt, oder laden Sie die Standardwerte erneut.",
    "Dieser Name ist für eine Datei zu lang: kürzen Sie ihn auf h?chstens %d Zeichen.",
    "Die ECU hat das Laden der Standardwerte abgelehnt, und die Standardtabellen ihres "
     "Injektortyps wurden nicht geschrieben.",
};

// Spanish opens a question or an exclamation with a mark of its own, and the "?" at the start of a
// sentence stands in its place: in "?Desea continuar?" only the last one is a real question mark.
// In the four results the line break comes before that mark, so that the whole sentence starts on
// a new line, below the rule that follows the path. Where a sentence runs over two literals, the
// blank between the words belongs to the end of the first one: "como " and "máximo." give "como
// máximo.", and without it the words would run together.
constexpr PagesTexts kSpanish = {
    "Información de Sistema",
    19, 17, 35, "Advertencia", 0, 117,
    "La función de guardar/cargar el archivo de parámetros solo debe usarse con la ECU "
     "conectada normalmente. ?Desea continuar?",
    "Seleccione la carpeta",
    "Información de Sistema",
    "Introduzca el nombre del archivo",
    "Aceptar",
    "Cancelar",
    "\n?Los datos se han guardado!",
    "\n?No se han podido guardar los datos!",
    "\n?Los datos se han cargado!",
    "\n?No se han podido cargar los datos!",
    "?Tras esta operación todos los parámetros volverán a sus valores por "
     "defecto!\n?Está seguro de continuar?",
    "Seleccione la carpeta",
    "Guardar pantalla en archivo",
    "Introduzca el nombre del archivo",
    "Guardar como bmp",
    "Guardar como jpg",
    "Cancelar",
    "La ECU no ha respondido: el archivo no se ha escrito.",
    "La ECU no está conectada: no se ha enviado nada.",
    "Este nombre no sirve para un archivo: escriba un nombre no vacío, sin / ni \\ y sin "
     "caracteres de control.",
    "El archivo ya existe. ?Desea reemplazarlo?",
    "No se puede leer el archivo: no se ha enviado nada a la ECU.",
    "El archivo no contiene 254 parámetros válidos: no se ha enviado nada a la ECU.",
    "La ECU no ha recibido todo el archivo: ahora puede contener solo una parte. Cargue "
     "el archivo de nuevo.",
    "No se ha podido guardar la imagen de la ventana.",
    "No se ha podido imprimir la ventana.",
    "Se están guardando o cargando parámetros. Cierre el programa cuando termine.",
    "No se pueden guardar temperaturas inferiores a -20 °C: la ECU conserva su valor.",
    "La ECU no confirmó el restablecimiento de sus valores de fábrica: ahora puede tener sus "
     "valores de fábrica o sus ajustes anteriores, y las tablas por defecto de su tipo de "
     "inyector no se escribieron de nuevo. Entre en las páginas para ver qué contiene, o "
     "restablezca de nuevo los valores de fábrica.",
    "Este nombre es demasiado largo para un archivo: acórtelo a %d caracteres como "
     "máximo.",
    "La ECU rechazó el restablecimiento de sus valores de fábrica, y las tablas por "
     "defecto de su tipo de inyector no se escribieron.",
};

// The 254 in pcFileInvalid and the -20 in pcTempTooLow are plain words of the text, unlike the
// length in pcLongName, which the caller passes in. If the number of settings in a file or the
// lowest temperature changes, the texts of all eleven sets have to be edited by hand, or they will
// tell the fitter an old limit. The compiler cannot notice the difference. In "\nN?o" the line
// break is only the backslash and the small n; the capital N already belongs to the sentence.
constexpr PagesTexts kPortuguese = {
    "Informa??o sobre Sistema",
    19, 17, 35, "Aviso", 0, 117,
    "A fun??o de gravar/carregar o ficheiro de par?metros só deve ser usada com a ECU "
     "ligada normalmente. Deseja continuar?",
    "Selecione a pasta",
    "Informa??o sobre Sistema",
    "Introduza o nome do ficheiro",
    "OK",
    "Cancelar",
    "\nOs dados foram gravados!",
    "\nN?o foi possível gravar os dados!",
    "\nOs dados foram carregados!",
    "\nN?o foi possível carregar os dados!",
    "Após esta opera??o todos os par?metros voltar?o aos valores de fábrica!\nTem a "
     "certeza de que deseja continuar?",
    "Selecione a pasta",
    "Gravar ecr? em ficheiro",
    "Introduza o nome do ficheiro",
    "Gravar como bmp",
    "Gravar como jpg",
    "Cancelar",
    "A ECU n?o respondeu: o ficheiro n?o foi escrito.",
    "A ECU n?o está ligada: nada foi enviado.",
    "Este nome n?o pode ser usado para um ficheiro: escreva um nome n?o vazio, sem / ou "
     "\\ e sem caracteres de controlo.",
    "O ficheiro já existe. Deseja substituí-lo?",
    "N?o é possível ler o ficheiro: nada foi enviado para a ECU.",
    "O ficheiro n?o contém 254 par?metros válidos: nada foi enviado para a ECU.",
    "A ECU n?o recebeu o ficheiro inteiro: pode agora conter só uma parte. Carregue o "
     "ficheiro de novo.",
    "N?o foi possível gravar a imagem da janela.",
    "N?o foi possível imprimir a janela.",
    "Est?o a ser gravados ou carregados par?metros. Feche o programa quando terminar.",
    "Temperaturas abaixo de -20 °C n?o podem ser gravadas: a ECU mantém o seu valor.",
    "A ECU n?o confirmou a restaura??o dos valores padr?o: pode agora ter os valores padr?o "
     "ou as configura??es anteriores, e as tabelas padr?o do seu tipo de injetor n?o foram "
     "gravadas de novo. Entre nas páginas para ver o que contém, ou restaure de novo os "
     "valores padr?o.",
    "Este nome é demasiado longo para um ficheiro: encurte-o para %d caracteres no "
     "máximo.",
    "A ECU recusou a restaura??o dos valores padr?o, e as tabelas padr?o do seu tipo de "
     "injetor n?o foram gravadas.",
};

// The layout numbers 19, 17, 35, 0 and 117 are the same in the ten sets other than the Chinese
// one. They still fit headings of different lengths because no blanks follow the heading, so
// nothing has to be balanced on its right. Before the heading stand 19 + 17 + 35 = 71 characters;
// this heading adds 11 and gives a line of 82, while the five letters of the Portuguese one give
// 76. The 17 are tabs, so the place where the heading appears depends on the tab width of the
// window and cannot be worked out from the count alone.
constexpr PagesTexts kPolish = {
    "Informacje o systemie",
    19, 17, 35, "Ostrze?enie", 0, 117,
    "Funkcji zapisu/wczytania pliku parametrów nale?y u?ywa? tylko przy prawid?owym "
     "po??czeniu z ECU. Czy chcesz kontynuowa??",
    "Wybierz folder",
    "Informacje o systemie",
    "Podaj nazw? pliku",
    "OK",
    "Anuluj",
    "\nZapis danych zakończony!",
    "\nZapis danych nie powiód? si?!",
    "\nWczytywanie danych zakończone!",
    "\nWczytywanie danych nie powiod?o si?!",
    "Po tej operacji wszystkie parametry zostan? przywrócone do warto?ci "
     "domy?lnych!\nCzy na pewno kontynuowa??",
    "Wybierz folder",
    "Zapisz ekran do pliku",
    "Podaj nazw? pliku",
    "Zapisz jako bmp",
    "Zapisz jako jpg",
    "Anuluj",
    "ECU nie odpowiedzia?o: plik nie zosta? zapisany.",
    "ECU nie jest pod??czone: nic nie zosta?o wys?ane.",
    "Tej nazwy nie mo?na u?y? jako nazwy pliku: podaj niepust? nazw? bez / i \\ oraz bez "
     "znaków steruj?cych.",
    "Plik ju? istnieje. Czy chcesz go zast?pi??",
    "Nie mo?na odczyta? pliku: nic nie zosta?o wys?ane do ECU.",
    "Plik nie zawiera 254 prawid?owych parametrów: nic nie zosta?o wys?ane do ECU.",
    "ECU nie odebra?o ca?ego pliku: mo?e teraz zawiera? tylko jego cz???. Wczytaj plik "
     "ponownie.",
    "Nie mo?na zapisa? obrazu okna.",
    "Nie mo?na wydrukowa? okna.",
    "Trwa zapis lub wczytywanie parametrów. Zamknij program po zakończeniu.",
    "Temperatur poni?ej -20 °C nie mo?na zapisa?: ECU zachowuje swoj? warto??.",
    "ECU nie potwierdzi?o przywrócenia ustawie? domy?lnych: mo?e teraz mie? ustawienia "
     "domy?lne lub wcze?niejsze, a domy?lne tabele jego typu wtryskiwacza nie zosta?y "
     "zapisane ponownie. Otwórz strony, aby zobaczy?, co zawiera, lub przywró? ustawienia "
     "domy?lne ponownie.",
    "Ta nazwa jest za d?uga dla pliku: skró? j? do najwy?ej %d znaków.",
    "ECU odmówi?o przywrócenia ustawie? domy?lnych, a domy?lne tabele jego typu "
     "wtryskiwacza nie zosta?y zapisane.",
};

// The heading carries a blank of its own at its end, so one blank follows it although the count of
// trailing blanks is 0: the line has 71 + 9 = 80 characters before its line end. In pcBadName the
// backslash is written twice, because a single one would start an escape sequence; the fitter sees
// one. That text names the characters a file name may not hold, so it has to agree with the check
// of the typed name: a character added to the check but not to the text leaves the fitter without
// the reason.
constexpr PagesTexts kCzech = {
    "Systémové informace",
    19, 17, 35, "Vystraha ", 0, 117,
    "Funkci ulo?ení/na?tení souboru parametr? pou?ívejte jen p?i normálním spojení s "
     "ECU. Chcete pokra?ovat?",
    "Vyberte slo?ku",
    "Systémové informace",
    "Zadejte název souboru",
    "OK",
    "Zru?it",
    "\nUlo?ení dat dokon?eno!",
    "\nUlo?ení dat selhalo!",
    "\nNa?tení dat dokon?eno!",
    "\nNa?tení dat selhalo!",
    "Po této operaci budou v?echny parametry nastaveny na v?chozí hodnoty!\nOpravdu "
     "chcete pokra?ovat?",
    "Vyberte slo?ku",
    "Ulo?it obrazovku do souboru",
    "Zadejte název souboru",
    "Ulo?it jako bmp",
    "Ulo?it jako jpg",
    "Zru?it",
    "ECU neodpověděla: soubor nebyl zapsán.",
    "ECU není p?ipojena: nic nebylo odesláno.",
    "Tento název nelze pou?ít pro soubor: zadejte neprázdn? název bez / a \\ a bez "
     "?ídicích znak?.",
    "Soubor ji? existuje. Chcete jej nahradit?",
    "Soubor nelze p?e?íst: do ECU nebylo nic odesláno.",
    "Soubor neobsahuje 254 platn?ch parametr?: do ECU nebylo nic odesláno.",
    "ECU nep?ijala cel? soubor: nyní m??e obsahovat jen jeho ?ást. Na?těte soubor znovu.",
    "Obrázek okna nelze ulo?it.",
    "Okno nelze vytisknout.",
    "Probíhá ukládání nebo na?ítání parametr?. Zav?ete program po jeho dokon?ení.",
    "Teploty pod -20 °C nelze ulo?it: ECU ponechá svou hodnotu.",
    "ECU nepotvrdila obnovení v?chozích hodnot: nyní m??e mít v?chozí hodnoty nebo své "
     "d?ív?j?í nastavení a v?chozí tabulky jejího typu vst?ikova?e nebyly znovu zapsány. "
     "Otev?ete stránky a podívejte se, co obsahuje, nebo obnovte v?chozí hodnoty znovu.",
    "Tento název je pro soubor p?íli? dlouh?: zkra?te jej nejvíce na %d znak?.",
    "ECU odmítla obnovení v?chozích hodnot a v?chozí tabulky jejího typu vst?ikova?e "
     "nebyly zapsány.",
};

// Several fields hold equal texts, yet each is an entry of its own and a change to one does not
// reach the other. pcTitle and pcNameTitle agree in all the sets. The two directory titles, the
// two name prompts and the two cancel buttons agree in every set but the Chinese one, where the
// save and the screen picture have different wording. A new wording in one place therefore has to
// be repeated in the other by hand if both windows are to match.
constexpr PagesTexts kCroatian = {
    "System Information",
    19, 17, 35, "Upozorenje", 0, 117,
    "Funkciju spremanja/u?itavanja datoteke parametara koristite samo uz normalnu vezu s "
     "ECU. ?elite li nastaviti?",
    "Odaberite mapu",
    "System Information",
    "Unesite naziv datoteke",
    "U redu",
    "Odustani",
    "\nSpremanje podataka je zavr?eno!",
    "\nSpremanje podataka nije uspjelo!",
    "\nU?itavanje podataka je zavr?eno!",
    "\nU?itavanje podataka nije uspjelo!",
    "Nakon ove radnje svi parametri bit ?e vra?eni na zadane vrijednosti!\nJeste li "
     "sigurni?",
    "Odaberite mapu",
    "Spremi zaslon u datoteku",
    "Unesite naziv datoteke",
    "Spremi kao bmp",
    "Spremi kao jpg",
    "Odustani",
    "ECU nije odgovorio: datoteka nije zapisana.",
    "ECU nije spojen: ni?ta nije poslano.",
    "Ovaj naziv ne mo?e se koristiti za datoteku: unesite naziv koji nije prazan i nema "
     "/ ni \\ ni kontrolnih znakova.",
    "Datoteka ve? postoji. ?elite li je zamijeniti?",
    "Datoteka se ne mo?e pro?itati: ECU-u nije ni?ta poslano.",
    "Datoteka ne sadr?i 254 valjana parametra: ECU-u nije ni?ta poslano.",
    "ECU nije primio cijelu datoteku: sada mo?e sadr?avati samo njezin dio. U?itajte "
     "datoteku ponovno.",
    "Slika prozora nije spremljena.",
    "Prozor nije ispisan.",
    "Parametri se spremaju ili u?itavaju. Zatvorite program kada to zavr?i.",
    "Temperature ispod -20 °C ne mogu se spremiti: ECU zadr?ava svoju vrijednost.",
    "ECU nije potvrdio vra?anje zadanih vrijednosti: sada mo?e imati zadane vrijednosti ili "
     "svoje ranije postavke, a zadane tablice njegovog tipa brizgaljke nisu ponovno "
     "upisane. Otvorite stranice da vidite ?to sadr?i, ili ponovno vratite zadane "
     "vrijednosti.",
    "Ovaj naziv je predug za datoteku: skratite ga na najvi?e %d znakova.",
    "ECU je odbio vra?anje zadanih vrijednosti, a zadane tablice njegovog tipa "
     "brizgaljke nisu upisane.",
};

}  // namespace

// Gives a reference to one of the constant sets above, without a copy and without a way to fail.
// The sets are built at compile time and live as long as the program, so the caller frees nothing,
// may keep the reference or its pointers, and may call this even while other static objects are
// being set up. The reference stays with the set it was taken from: after a change of language the
// caller has to ask again, or the old language stays on the screen.
const PagesTexts &PagesTextsFor(unsigned char language)
{
    // The ten cases are the codes 1-4 and 6-11 of the header. Two language constants with the same
    // value would not compile here, so no set can hide another one.
    switch (language) {
    case LANG_ENGLISH: return kEnglish;
    case LANG_ITALIAN: return kItalian;
    case LANG_FRENCH: return kFrench;
    case LANG_TURKISH: return kTurkish;
    case LANG_GERMAN: return kGerman;
    case LANG_SPANISH: return kSpanish;
    case LANG_PORTUGUESE: return kPortuguese;
    case LANG_POLISH: return kPolish;
    case LANG_CZECH: return kCzech;
    case LANG_CROATIAN: return kCroatian;
    // Takes every code without a case, such as 0, 5, 12 or 255, so a damaged or unknown language
    // setting still gives readable texts and the caller needs no check of its own. A new language
    // also lands here until it has both a set and a case, and it does so without any error, only
    // with Chinese pop-ups.
    default: return kChinese;
    }
}
