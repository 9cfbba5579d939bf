// "Historial de envíos" offscreen: its list, status bar, sorts, reuse by double click, deleting, exports, geometry,
// the log's option in the password window, and the log across a restart of the main window.
#include "base/cp1252.h"
#include "fakeconnection.h"
#include "fakeserver.h"
#include "findcontrol.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/sendlog/tfrmlog.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "sendlog/logexport.h"
#include "sendlog/logfile.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The main window with the engine's boxes kept out of the way.
class TestWindow : public TFrmSms {
public:
    using TFrmSms::TFrmSms;
    ~TestWindow() override { FormDestroy(); }
    void messageBox(const QByteArray&, const QByteArray&, Icon) override {}
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return true; }
    bool openUrl(const QByteArray&) override { return true; }
};

LogRow makeRow(const QByteArray& to, const QByteArray& date, const QByteArray& time, const QByteArray& message) {
    LogRow r;
    r.Destinatario = to;
    r.Fecha = date;
    r.Hora = time;
    r.Caracteres = QByteArray::number(message.size()).rightJustified(3, '0');
    r.Server = "MGM";
    r.Mensaje = message;
    return r;
}

// Four rows: two on one day, sent in this order.
SendLogModel sampleLog() {
    SendLogModel log;
    log.append(makeRow("617000000", "02/01/2007", "9:05:03", "segundo dia, primero"));
    log.append(makeRow("612345678", "01/01/2007", "23:00:00", "primer dia"));
    log.append(makeRow("699000111", "02/01/2007", "8:00:00", "segundo dia, despues"));
    log.append(makeRow("655555555", "15/03/2007", "12:00:00", W("línea uno\r\nlínea dos")));
    return log;
}

void writeLog(const TempDataDir& dir, const SendLogModel& log) {
    QVERIFY(writeFile(dir.file(QStringLiteral("log.log")), WriteLogText(log)));
}

QTreeView* list(TFrmLog* w) {
    return child<QTreeView>(w, "ListLog");
}

QStringList columnShown(TFrmLog* w, int column) {
    QStringList out;
    QAbstractItemModel* m = list(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

QString statusText(TFrmLog* w) {
    return child<QLabel>(w, "StatusPanel1")->text();
}

void clickHeader(TFrmLog* w, int column) {
    QHeaderView* header = list(w)->header();
    const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QPoint rowCentre(TFrmLog* w, int row) {
    return list(w)->visualRect(list(w)->model()->index(row, 1)).center();
}

// A double click as a person makes it: press and release, then the second press.
void doubleClickRow(TFrmLog* w, int row) {
    QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(w, row));
    QTest::mouseDClick(list(w)->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(w, row));
}

QAction* popupItem(TFrmLog* w, const char* name) {
    return child<QAction>(w, name);
}

// Answers the exchange under way whole, as a server that then closes.
void answer(FakeNetwork& net, const QByteArray& bytes) {
    FakeConnection* c = net.last();
    c->accept();
    c->deliver(bytes);
    if (!c->aborted)
        c->peerClose();
}

// A message sent with MGM from the main window, its login and its send answered on the fake network as the site
// answers them.
void sendWithMgm(TFrmSms& main, FakeNetwork& net, const QString& recipient, const QString& message) {
    child<QAction>(&main, "MenuServidor4")->trigger();
    const int row = main.engine().accounts().rowOf(QStringLiteral("MGM"));
    main.engine().accounts().user(row, 1) = "ana@mgm.sim";
    main.engine().accounts().password(row, 1) = "clave";
    child<QComboBox>(&main, "txtTelef")->setEditText(recipient);
    child<QPlainTextEdit>(&main, "TxtMensaje")->setPlainText(message);
    QTest::mouseClick(child<QPushButton>(&main, "BotonEnviar"), Qt::LeftButton);
    answer(net, HttpAnswer("<h1>Bienvenido a MGM</h1><input type=\"hidden\" name=\"CodCli\" value=\"C123\">"
                           "<input type=hidden name=\"Correo\" value=\"ana@mgm.sim\"><p>Dispone de \"5\" SMS</p>"));
    answer(net, HttpAnswer("<p>Su Mensaje ha sido Enviado</p>"));
}

// Opens the window as the menu does, without waiting in its own loop.
TFrmLog* openLog(TFrmSms& main) {
    TFrmLog* w = main.logWindow();
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("the log window was not shown");
    return w;
}

} // namespace

class TestLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Dialogs::setScripted(true); }
    void cleanup() { Dialogs::setScripted(false); }

    void windowAsPlaced() {
        TempDataDir dir;
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        QCOMPARE(w->windowTitle(), QStringLiteral("Historial de envíos"));
        QTreeView* l = list(w);
        QCOMPARE(l->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(l->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(l->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QStringList captions{"Destinatario", "Fecha", "Hora", "Caracteres", "Server", "Mensaje"};
        const QList<int> widths{130, 70, 70, 75, 75, 1500};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(l->model()->headerData(c, Qt::Horizontal).toString(), captions.at(c));
            QCOMPARE(l->header()->sectionSize(c), widths.at(c));
        }
        QStringList items;
        for (QAction* a : child<QMenu>(w, "PopupLog")->actions())
            items << a->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(items, QStringList({"MenuDel=Borrar los SMS seleccionados", "MenuDelAll=Borrar todos los SMS",
                                     "Exportaradoc1=Exportar a *.doc", "Exportaraxls1=Exportar a *.xls",
                                     "Exportaraxml1=Exportar a *.html"}));
        QCOMPARE(statusText(w), QStringLiteral("Hay 0 mensajes guardados."));
        // The main menu's entry stands just above "Guardar SMS enviados".
        const QList<QAction*> archivo = child<QMenu>(&main, "MenuArchivo")->actions();
        const int at = int(archivo.indexOf(child<QAction>(&main, "MenuLog")));
        QVERIFY(at >= 0);
        QCOMPARE(archivo.at(at)->text(), QStringLiteral("Ver historial de envíos"));
        QCOMPARE(archivo.at(at + 1)->objectName(), QStringLiteral("MenuSaveLog"));
    }

    // Loaded at start; the status bar counts the rows on every change, including a row a send adds.
    void statusBarCountsRows() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        FakeNetwork net;
        TestWindow main(dir.path(), net.factory());
        child<QAction>(&main, "MenuSaveLog")->setChecked(true);
        TFrmLog* w = openLog(main);
        QCOMPARE(statusText(w), QStringLiteral("Hay 4 mensajes guardados."));
        QCOMPARE(columnShown(w, 5).last(), QStringLiteral("línea uno línea dos"));
        sendWithMgm(main, net, QStringLiteral("600000000"), QStringLiteral("nuevo"));
        QCOMPARE(main.engine().view().sent, 1);
        QCOMPARE(statusText(w), QStringLiteral("Hay 5 mensajes guardados."));
        QCOMPARE(columnShown(w, 0).last(), QStringLiteral("600000000"));
        QCOMPARE(columnShown(w, 5).last(), QStringLiteral("nuevo"));
    }

    // With "Guardar SMS enviados" off (as it starts) the status bar says in its one line that nothing is kept and
    // where to turn it on, beside the count; each showing follows the option.
    void statusSaysWhenNothingIsKept() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        auto* option = child<QAction>(&main, "MenuSaveLog");
        QVERIFY(!option->isChecked());
        TFrmLog* w = openLog(main);
        auto* notice = child<QLabel>(w, "StatusNoGuardados");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("No se guardan los SMS enviados: actívalo en el menú Archivo > "
                                                "\"Guardar SMS enviados\"."));
        QCOMPARE(notice->parentWidget(), child<QLabel>(w, "StatusPanel1")->parentWidget());
        QCOMPARE(statusText(w), QStringLiteral("Hay 4 mensajes guardados."));
        // The menu path it names is the real one.
        QCOMPARE(child<QMenu>(&main, "MenuArchivo")->title().remove(QLatin1Char('&')), QStringLiteral("Archivo"));
        QVERIFY(child<QMenu>(&main, "MenuArchivo")->actions().contains(option));
        QCOMPARE(option->text(), QStringLiteral("Guardar SMS enviados"));
        // It fits the window as it opens.
        QVERIFY(notice->width() >= notice->sizeHint().width());

        w->close();
        option->setChecked(true);
        openLog(main);
        QVERIFY(!notice->isVisible());
        QCOMPARE(statusText(w), QStringLiteral("Hay 4 mensajes guardados."));
        w->close();
        option->setChecked(false);
        openLog(main);
        QVERIFY(notice->isVisible());
    }

    // Each showing annotates numbers of the address book and pads one-digit hours; a deleted contact leaves the
    // caption as it was.
    void annotationWhenShown() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        main.engine().profile().contacts = {{"Casa", "617000000"}};
        TFrmLog* w = openLog(main);
        QCOMPARE(columnShown(w, 0).first(), QStringLiteral("617000000 (Casa)"));
        QCOMPARE(columnShown(w, 2), QStringList({"09:05:03", "23:00:00", "08:00:00", "12:00:00"}));
        w->close();
        main.engine().profile().contacts.clear();
        openLog(main);
        QCOMPARE(columnShown(w, 0).first(), QStringLiteral("617000000 (Casa)"));
    }

    // "Fecha": the first click newest first, the second oldest first; rows of one day keep their order. Other
    // headers sort by text, the same header again the other way.
    void headerSorts() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        QHeaderView* header = list(w)->header();

        clickHeader(w, 1);
        QCOMPARE(columnShown(w, 0), QStringList({"655555555", "617000000", "699000111", "612345678"}));
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        clickHeader(w, 1);
        QCOMPARE(columnShown(w, 0), QStringList({"612345678", "617000000", "699000111", "655555555"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        clickHeader(w, 0); // another header keeps the direction the list had (descending after the second click)
        QCOMPARE(columnShown(w, 0), QStringList({"699000111", "655555555", "617000000", "612345678"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHeader(w, 0);
        QCOMPARE(columnShown(w, 0), QStringList({"612345678", "617000000", "655555555", "699000111"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QVERIFY(Dialogs::shown().isEmpty());
    }

    // A date that does not read: the message, and the rows as the text sort left them.
    void badDateStopsTheDateSort() {
        TempDataDir dir;
        SendLogModel log = sampleLog();
        log.rows()[2].Fecha = "ayer";
        writeLog(dir, log);
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        clickHeader(w, 1);
        QCOMPARE(columnShown(w, 1), QStringList({"01/01/2007", "02/01/2007", "15/03/2007", "ayer"}));
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().text, QStringLiteral("'ayer' no es una fecha válida"));
        QCOMPARE(Dialogs::shown().first().icon, Dialogs::Icon::Error);
    }

    // A double click puts the row's message and recipient into the main window and closes the log; with
    // "Autocompletar" on the recipient field completes as after typing.
    void doubleClickReuses_data() {
        QTest::addColumn<bool>("autocompletar");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::newRow("completion on") << true << "617000000"
                                       << "Tarvelo 14/01/07 -Vodafone-";
        QTest::newRow("completion off") << false << "617000000 (Casa)"
                                        << "Tarvelo 14/01/07";
    }

    void doubleClickReuses() {
        QFETCH(bool, autocompletar);
        QFETCH(QString, field);
        QFETCH(QString, title);
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        main.engine().options().Abreviar = false;
        child<QAction>(&main, "MenuAutocompletar")->setChecked(autocompletar);
        main.engine().profile().contacts = {{"Casa", "617000000"}};
        TFrmLog* w = openLog(main);
        doubleClickRow(w, 0);
        QVERIFY(!w->isVisible());
        QCOMPARE(child<QPlainTextEdit>(&main, "TxtMensaje")->toPlainText(), QStringLiteral("segundo dia, primero"));
        QCOMPARE(child<QComboBox>(&main, "txtTelef")->currentText(), field);
        QCOMPARE(main.windowTitle(), title);
    }

    // The whole message comes back, line break included.
    void doubleClickKeepsTheWholeMessage() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        main.engine().options().Abreviar = false;
        TFrmLog* w = openLog(main);
        doubleClickRow(w, 3);
        QCOMPARE(child<QPlainTextEdit>(&main, "TxtMensaje")->toPlainText(), QStringLiteral("línea uno\nlínea dos"));
    }

    void deleting() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(w, 0));
        QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(w, 2));
        popupItem(w, "MenuDel")->trigger();
        QCOMPARE(columnShown(w, 0), QStringList({"612345678", "655555555"}));
        QCOMPARE(statusText(w), QStringLiteral("Hay 2 mensajes guardados."));

        Dialogs::setNextAnswer(false);
        popupItem(w, "MenuDelAll")->trigger();
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("¿Deseas borrar todo el historial de SMS?"));
        QCOMPARE(Dialogs::shown().last().caption, QStringLiteral("Tarvelo"));
        QCOMPARE(columnShown(w, 0).size(), 2);
        Dialogs::setNextAnswer(true);
        popupItem(w, "MenuDelAll")->trigger();
        QCOMPARE(statusText(w), QStringLiteral("Hay 0 mensajes guardados."));

        // What the list shows is what the exit writes.
        main.FormDestroy();
        QCOMPARE(readFile(dir.file(QStringLiteral("log.log"))), QByteArray("6,1\r\n0,0,Destinatario\r\n1,0,Fecha\r\n"
                                                                           "2,0,Hora\r\n3,0,Caracteres\r\n4,0,"
                                                                           "Server\r\n5,0,Mensaje\r\n"));
        QCOMPARE(readFile(dir.file(QStringLiteral("logbackup.log"))), WriteLogText(sampleLog()));
    }

    // The HTML export writes the list as shown; no name given, nothing written; an empty list writes nothing.
    void htmlExport() {
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        main.engine().profile().contacts = {{"Casa", "617000000"}};
        TFrmLog* w = openLog(main);
        const QString path = dir.file(QStringLiteral("historial.html"));
        Dialogs::setNextAnswer(path);
        popupItem(w, "Exportaraxml1")->trigger();
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().first().kind, QStringLiteral("save"));
        QCOMPARE(Dialogs::shown().first().text, QStringLiteral("Archivos HTML (*.html)"));
        const QByteArray html = readFile(path);
        QVERIFY(html.startsWith("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                                "<table border=\"1\" cellspacing=\"0\" width=\"100%\">\r\n"));
        QVERIFY(html.contains("<td nowrap>617000000 (Casa)</td>\r\n<td nowrap>02/01/2007</td>\r\n"
                              "<td nowrap>09:05:03</td>\r\n"));

        Dialogs::clearShown();
        popupItem(w, "Exportaraxml1")->trigger(); // cancelled
        QCOMPARE(Dialogs::shown().size(), 1);

        Dialogs::setNextAnswer(true);
        popupItem(w, "MenuDelAll")->trigger();
        const QString empty = dir.file(QStringLiteral("vacio.html"));
        Dialogs::setNextAnswer(empty);
        popupItem(w, "Exportaraxml1")->trigger();
        QVERIFY(!QFileInfo::exists(empty));
    }

    void exportFilters_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("failure");
        QTest::newRow("doc")
            << "Exportaradoc1"
            << "Archivos de Microsoft Word (*.doc)"
            << "No se pudo iniciar LibreOffice (/nonexistent/soffice) para exportar a Word. Instala el "
               "paquete libreoffice-writer-nogui.";
        QTest::newRow("xls") << "Exportaraxls1"
                             << "Archivos de Microsoft Excel (*.xls)"
                             << "No se pudo iniciar LibreOffice (/nonexistent/soffice) para exportar a Excel. Instala "
                                "el paquete libreoffice-calc-nogui.";
    }

    // Without LibreOffice the export ends with a message in Spanish and no file.
    void exportFilters() {
        QFETCH(QString, item);
        QFETCH(QString, filter);
        QFETCH(QString, failure);
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        w->converter.program = QStringLiteral("/nonexistent/soffice");
        const QString path = dir.file(QStringLiteral("historial"));
        Dialogs::setNextAnswer(path);
        popupItem(w, item.toLatin1().constData())->trigger();
        QCOMPARE(Dialogs::shown().size(), 2);
        QCOMPARE(Dialogs::shown().at(0).text, filter);
        QCOMPARE(Dialogs::shown().at(1).text, failure);
        QCOMPARE(Dialogs::shown().at(1).icon, Dialogs::Icon::Error);
        QVERIFY(w->isEnabled());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A name typed without an extension takes the one of the export's type (.doc and .xls through LibreOffice).
    void exportsTakeTheirExtension_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("start");
        const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        QTest::newRow("html") << "Exportaraxml1"
                              << ".html" << QByteArray("<meta http-equiv=");
        QTest::newRow("doc") << "Exportaradoc1"
                             << ".doc" << ole;
        QTest::newRow("xls") << "Exportaraxls1"
                             << ".xls" << ole;
    }

    void exportsTakeTheirExtension() {
        QFETCH(QString, item);
        QFETCH(QString, extension);
        QFETCH(QByteArray, start);
        TempDataDir dir;
        writeLog(dir, sampleLog());
        TestWindow main(dir.path());
        TFrmLog* w = openLog(main);
        const QString typed = dir.file(QStringLiteral("historial"));
        Dialogs::setNextAnswer(typed);
        popupItem(w, item.toLatin1().constData())->trigger();
        QCOMPARE(Dialogs::shown().size(), 1); // no failure
        QVERIFY(!QFileInfo::exists(typed));
        QVERIFY(readFile(typed + extension).startsWith(start));
    }

    // Place and size come from the settings and go back into them.
    void geometryFromTheSettings() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")),
                          "[Log]\r\nTop=40\r\nLeft=30\r\nHeight=300\r\nWidth=500\r\n"));
        {
            TestWindow main(dir.path());
            TFrmLog* w = openLog(main);
            QCOMPARE(w->pos(), QPoint(30, 40));
            QCOMPARE(w->size(), QSize(500, 300));
            w->move(50, 60);
            w->resize(640, 350);
            w->close();
        }
        TestWindow main(dir.path());
        const Options& o = main.engine().options();
        QCOMPARE(QList<int>({o.LogLeft, o.LogTop, o.LogWidth, o.LogHeight}), QList<int>({50, 60, 640, 350}));
    }

    // "Encriptar log de envíos" shows the choice the log file gave, and what it is at exit decides the file's form.
    void encryptOption() {
        TempDataDir dir;
        QVERIFY(SaveLogFile(dir.path(), sampleLog(), true, true, NoPasswordKey()));
        {
            TestWindow main(dir.path());
            auto* check = child<QCheckBox>(main.adminPass(), "CheckLogEncript");
            main.adminPass()->show();
            QVERIFY(check->isChecked());
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
            QVERIFY(!main.engine().profile().encryptLog);
            main.adminPass()->hide();
        }
        QCOMPARE(readFile(dir.file(QStringLiteral("log.log"))), WriteLogText(sampleLog()));
        TestWindow main(dir.path());
        main.adminPass()->show();
        QVERIFY(!child<QCheckBox>(main.adminPass(), "CheckLogEncript")->isChecked());
        main.adminPass()->hide();
    }

    // A damaged log: the message at start, and the file as it was after the run.
    void damagedLogAtStart() {
        TempDataDir dir;
        const QByteArray damaged("6,3\r\n0,1,612345678\r\n0,9,fuera\r\n");
        QVERIFY(writeFile(dir.file(QStringLiteral("log.log")), damaged));
        {
            TestWindow main(dir.path());
            QCOMPARE(Dialogs::shown().size(), 1);
            QCOMPARE(Dialogs::shown().first().text, QStringLiteral("File contains no data or corrupt file ") +
                                                        QDir::toNativeSeparators(dir.file(QStringLiteral("log.log"))) +
                                                        QStringLiteral(" Restaura tu log de envíos de logbackup.log"));
            TFrmLog* w = openLog(main);
            QCOMPARE(list(w)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Destinatario"));
            main.engine().profile().sendLog.append(makeRow("600000000", "16/03/2007", "10:00:00", "nuevo"));
        }
        QCOMPARE(readFile(dir.file(QStringLiteral("log.log"))), damaged);
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("logbackup.log"))));
    }
};

QTEST_MAIN(TestLog)
#include "tst_log.moc"
