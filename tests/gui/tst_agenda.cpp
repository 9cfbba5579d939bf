// The window "Agenda" offscreen: its layout, the handlers on the sorted list, opening and saving books,
// importing and exporting, and its meeting points with the main window (Ctrl+A, the number field, the menu).
#include "addressbook/agendafile.h"
#include "addressbook/contactfiles.h"
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"
#include "findcontrol.h"
#include "gateways/allgateways.h"
#include "gui/addressbook/tfrmagenda.h"
#include "gui/protection/tfrmadminpass.h"
#include "gui/shell/dialogs.h"
#include "gui/shell/tfrmsms.h"
#include "protection/buildconstants.h"
#include "scriptedfrontend.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

Q_DECLARE_METATYPE(AgendaRows)

namespace {

AgendaRow contact(const char* name, const char* number, const char* info = "") {
    return Agenda::MakeRow(W(name), W(number), W(info));
}

QList<int> columnWidths(const QTableView* list) {
    QList<int> widths;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        widths << list->horizontalHeader()->sectionSize(c);
    return widths;
}

QStringList names(const AgendaRows& rows) {
    QStringList out;
    for (const AgendaRow& r : rows)
        out << Cp1252::toUnicode(r.Name);
    return out;
}

// The window over a session of its own; its messages reach the scripted frontend and the dialog seam.
struct Rig {
    TempDataDir dir;
    ScriptedFrontend fe;
    SmsEngine engine{fe, AllGateways()};
    Session session{dir.path(), engine};
    std::unique_ptr<TFrmAgenda> w;

    explicit Rig(const AgendaRows& rows = {}) {
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        engine.profile().agenda = rows;
        w = std::make_unique<TFrmAgenda>(engine, session);
    }

    QTableView* list() const { return child<QTableView>(w.get(), "LstAg"); }
    QLineEdit* nombre() const { return child<QLineEdit>(w.get(), "TextNombreAg"); }
    QLineEdit* telef() const { return child<QLineEdit>(w.get(), "TextTelefAg"); }
    QLineEdit* info() const { return child<QLineEdit>(w.get(), "TextInfo"); }
    QAction* action(const char* name) const { return child<QAction>(w.get(), name); }
    AgendaRows& rows() { return engine.profile().agenda; }

    void show() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Presses a tool bar button as the mouse does.
    void press(const char* name) const {
        QWidget* button = child<QToolBar>(w.get(), "ToolBar1")->widgetForAction(action(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void clickRow(int row) const {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(row, 0)).center());
    }
    void doubleClickRow(int row) const {
        const QPoint at = list()->visualRect(list()->model()->index(row, 0)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    void type(const QString& name, const QString& number, const QString& information) const {
        nombre()->setText(name);
        telef()->setText(number);
        info()->setText(information);
    }
    bool editAndDeleteEnabled() const { return action("BtnEditAg")->isEnabled() && action("BtnDelAg")->isEnabled(); }
    bool editAndDeleteDisabled() const { return !action("BtnEditAg")->isEnabled() && !action("BtnDelAg")->isEnabled(); }
    QStringList fields() const { return {nombre()->text(), telef()->text(), info()->text()}; }
};

// The main window with its boxes answered.
class TestWindow : public TFrmSms {
public:
    explicit TestWindow(const QString& dir) : TFrmSms(dir) {
        trayAvailable = [] { return false; };
        startProgram = [](const QString&, const QStringList&) { return true; };
    }
    ~TestWindow() override { FormDestroy(); }
    bool askYesNo(const QByteArray&, const QByteArray&, Icon) override { return true; }
    void openConfiguration(int) override {}
    bool openUrl(const QByteArray&) override { return true; }
};

} // namespace

class TestAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The list sorts with the locale's collation; the test fixes the locale.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        qunsetenv("http_proxy");
    }
    void init() { Dialogs::setScripted(true); }
    void cleanup() { Dialogs::setScripted(false); }

    // ---- Layout -----------------------------------------------------------------------------------------------------

    void layout() {
        Rig rig;
        rig.show();
        QCOMPARE(rig.w->windowTitle(), QStringLiteral("Agenda"));
        QCOMPARE(rig.w->size(), QSize(389, 375));
        QVERIFY(rig.w->windowFlags() & Qt::Tool);
        auto* bar = child<QToolBar>(rig.w.get(), "ToolBar1");
        QStringList order;
        for (QAction* a : bar->actions())
            order << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + QLatin1Char('=') + a->toolTip());
        QCOMPARE(order, (QStringList{QStringLiteral("BtnAddAg=Añadir nuevo contacto"),
                                     QStringLiteral("BtnEditAg=Modificar contacto selecciondo"),
                                     QStringLiteral("BtnDelAg=Eliminar contacto seleccionado"), QStringLiteral("|"),
                                     QStringLiteral("BtnAbrirAg=Cargar agenda desde archivo"),
                                     QStringLiteral("BtnGuardarAg=Guardar agenda en un archivo"), QStringLiteral("|"),
                                     QStringLiteral("BtnImportarAg=Importar contactos (vCard o CSV)"),
                                     QStringLiteral("BtnExportarAg=Exportar contactos (vCard o CSV)")}));
        for (QAction* a : bar->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());

        QTableView* list = rig.list();
        QCOMPARE(list->model()->columnCount(), 3);
        QStringList headers;
        for (int c = 0; c < 3; ++c)
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{QStringLiteral("Nombre"), QStringLiteral("Teléfono"), QStringLiteral("Inf. Adicional")}));
        QVERIFY(list->showGrid());
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
        // The selection keeps its colour when the list loses the focus.
        QCOMPARE(list->palette().color(QPalette::Inactive, QPalette::Highlight),
                 list->palette().color(QPalette::Active, QPalette::Highlight));

        QCOMPARE(child<QGroupBox>(rig.w.get(), "GroupBox1")->title(), QStringLiteral(" Datos del contacto: "));
        QStringList labels;
        for (QLabel* l : child<QGroupBox>(rig.w.get(), "GroupBox1")->findChildren<QLabel*>())
            labels << l->text();
        labels.sort();
        QCOMPARE(labels, (QStringList{QStringLiteral("Inf. Adicional:"), QStringLiteral("Nombre:"),
                                      QStringLiteral("Teléfono:")}));
        // Every control lies inside the window.
        for (QWidget* c : rig.w->findChildren<QWidget*>()) {
            if (c->isVisible() && c->parentWidget() == rig.w.get())
                QVERIFY2(rig.w->rect().contains(c->geometry()), qPrintable(c->objectName()));
        }
    }

    void shownWithoutSelection() {
        Rig rig{{contact("Ana", "612345678")}};
        rig.show();
        rig.w->activateWindow();
        QVERIFY(rig.editAndDeleteDisabled());
        QTRY_COMPARE(QApplication::focusWidget(), rig.nombre());
        rig.clickRow(0);
        QVERIFY(rig.editAndDeleteEnabled());
        rig.w->hide();
        rig.show();
        QVERIFY(rig.editAndDeleteDisabled());
    }

    // ---- Adding, replacing, deleting ----------------------------------------------------------------------------

    void addedInNameOrder() {
        Rig rig{{contact("Íñigo", "1"), contact("Marta", "2"), contact("Zoe", "3")}};
        rig.show();
        // "Á" sorts with "A", before "Í", whatever its code.
        rig.type(QStringLiteral("Ángel"), QStringLiteral("612345678"), QStringLiteral("vecino"));
        rig.press("BtnAddAg");
        QCOMPARE(names(rig.rows()), (QStringList{"Ángel", "Íñigo", "Marta", "Zoe"}));
        QCOMPARE(rig.list()->model()->index(0, 0).data().toString(), QStringLiteral("Ángel"));
        QCOMPARE(rig.list()->model()->index(0, 1).data().toString(), QStringLiteral("612345678"));
        QCOMPARE(rig.list()->model()->index(0, 2).data().toString(), QStringLiteral("vecino"));
        rig.type(QStringLiteral("maría"), QStringLiteral("7"), QString());
        rig.press("BtnAddAg");
        QCOMPARE(names(rig.rows()), (QStringList{"Ángel", "Íñigo", "maría", "Marta", "Zoe"}));
    }

    // Nothing is checked; the information is a second sub-text even when empty.
    void addAcceptsAnything() {
        Rig rig;
        rig.show();
        rig.press("BtnAddAg");
        rig.type(QStringLiteral("Ana"), QStringLiteral("612"), QString());
        rig.press("BtnAddAg");
        rig.press("BtnAddAg");
        QCOMPARE(rig.rows(), (AgendaRows{contact("", ""), contact("Ana", "612"), contact("Ana", "612")}));
        QCOMPARE(rig.rows().at(1).SubTexts.size(), 2);
    }

    void clickShowsTheContact_data() {
        QTest::addColumn<AgendaRow>("row");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("three texts") << contact("Ana", "612", "prima") << QStringList{"Ana", "612", "prima"};
        QTest::newRow("older row: number only") << AgendaRow{"Casa", {"600"}} << QStringList{"Casa", "600", ""};
        QTest::newRow("no sub-texts") << AgendaRow{"Nada", {}} << QStringList{"Nada", "", ""};
        QTest::newRow("more than two") << AgendaRow{"Tres", {"1", "2", "3"}} << QStringList{"Tres", "1", "2"};
    }

    void clickShowsTheContact() {
        QFETCH(AgendaRow, row);
        QFETCH(QStringList, fields);
        Rig rig{{row}};
        rig.show();
        rig.clickRow(0);
        QCOMPARE(rig.fields(), fields);
        QVERIFY(rig.editAndDeleteEnabled());
        // A click below the rows selects nothing.
        QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, {}, QPoint(5, rig.list()->viewport()->height() - 5));
        QVERIFY(rig.list()->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(rig.fields(), (QStringList{"", "", ""}));
        QVERIFY(rig.editAndDeleteDisabled());
    }

    void replaceMovesToTheNewPlace() {
        Rig rig{{contact("Ana", "1", "a"), contact("Beto", "2"), AgendaRow{"Carla", {"3", "c", "extra"}}}};
        rig.show();
        rig.clickRow(0);
        rig.nombre()->setText(QStringLiteral("Zacarías"));
        rig.press("BtnEditAg");
        QCOMPARE(rig.rows(), (AgendaRows{contact("Beto", "2"), AgendaRow{"Carla", {"3", "c", "extra"}},
                                         contact("Zacarías", "1", "a")}));
        QVERIFY(!rig.action("BtnEditAg")->isEnabled());
        QVERIFY(rig.list()->selectionModel()->selectedRows().isEmpty());
        // A replaced row carries the two sub-texts of the fields.
        rig.clickRow(1);
        rig.press("BtnEditAg");
        QCOMPARE(rig.rows().at(1), contact("Carla", "3", "c"));
    }

    void deletingTheOnlyContact() {
        Rig rig{{contact("Ana", "612", "x")}};
        rig.show();
        rig.clickRow(0);
        rig.press("BtnDelAg");
        QVERIFY(rig.rows().isEmpty());
        QCOMPARE(rig.list()->model()->rowCount(), 0);
        QCOMPARE(rig.fields(), (QStringList{"", "", ""}));
        QVERIFY(rig.editAndDeleteDisabled());
    }

    // After every change the columns are as wide as a fresh opening of the window makes them for the same rows:
    // nothing added or edited shows cut off, and a deleted long row takes its width with it.
    void columnsFollowTheContent_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("added") << "add";
        QTest::newRow("replaced") << "edit";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("imported") << "import";
        QTest::newRow("book opened") << "open";
    }

    void columnsFollowTheContent() {
        QFETCH(QString, change);
        const AgendaRow longOne =
            contact("Ana María Fernández de la Vega", "0033617123456", "compañera del turno de tarde");
        Rig rig{{contact("Beto", "612"), contact("Zoe", "699")}};
        if (change == QLatin1String("delete"))
            rig.rows().prepend(longOne);
        rig.show();
        const QList<int> before = columnWidths(rig.list());
        const auto typeLongOne = [&] {
            rig.type(Cp1252::toUnicode(longOne.Name), Cp1252::toUnicode(longOne.number()),
                     Cp1252::toUnicode(longOne.info()));
        };
        if (change == QLatin1String("add")) {
            typeLongOne();
            rig.press("BtnAddAg");
        } else if (change == QLatin1String("edit")) {
            rig.clickRow(0);
            typeLongOne();
            rig.press("BtnEditAg");
        } else if (change == QLatin1String("delete")) {
            rig.clickRow(0);
            rig.press("BtnDelAg");
        } else if (change == QLatin1String("import")) {
            const QString csv = rig.dir.file(QStringLiteral("de-otro.csv"));
            QVERIFY(writeFile(csv, ExportCsv({longOne})));
            Dialogs::setNextAnswer(csv);
            rig.press("BtnImportarAg");
        } else {
            const QString book = rig.dir.file(QStringLiteral("libro.ini"));
            QVERIFY(GuardarAgenda(book, {longOne, contact("Zoe", "699")}, false, ""));
            Dialogs::setNextAnswer(book);
            rig.press("BtnAbrirAg");
        }
        QCOMPARE(rig.rows().contains(longOne), change != QLatin1String("delete"));

        Rig fresh{rig.rows()};
        fresh.show();
        const QList<int> expected = columnWidths(fresh.list());
        QVERIFY(expected != before); // the change is one that moves the columns
        QCOMPARE(columnWidths(rig.list()), expected);
    }

    // The recipient field's list follows the book only when the window closes.
    void closingRebuildsTheContactList() {
        Rig rig{{contact("Ana", "612")}};
        rig.engine.profile().contacts.clear();
        rig.show();
        rig.type(QStringLiteral("Beto"), QStringLiteral("699"), QStringLiteral("x"));
        rig.press("BtnAddAg");
        QVERIFY(rig.engine.profile().contacts.isEmpty());
        rig.w->close();
        QVERIFY(!rig.w->isVisible());
        QCOMPARE(rig.engine.profile().contacts.size(), 2);
        QCOMPARE(rig.engine.profile().contacts.at(1).Name, QByteArray("Beto"));
        QCOMPARE(rig.engine.profile().contacts.at(1).Number, QByteArray("699"));
    }

    // ---- Books ----------------------------------------------------------------------------------------------------

    void openCancelled() {
        Rig rig{{contact("Ana", "612")}};
        rig.show();
        Dialogs::setNextAnswer(QVariant());
        rig.press("BtnAbrirAg");
        QCOMPARE(rig.rows(), (AgendaRows{contact("Ana", "612")}));
        QCOMPARE(Dialogs::shown().size(), 1);
        QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("open"));
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("Archivos de agenda (*.ini)"));
        QVERIFY(rig.fe.boxes.isEmpty());
    }

    void openBook_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("passwords");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QByteArray>("message");
        const AgendaRows book{contact("Zoe", "1"), contact("Ana", "2", "x")};
        QTest::newRow("plain book") << GuardarAgenda(book, false, "") << QList<QByteArray>() << true << QByteArray();
        QTest::newRow("another format") << QByteArray("Ana--->612\r\n") << QList<QByteArray>() << false
                                        << QByteArray("Formato de fichero de agenda no reconocido");
        QTest::newRow("encrypted, right answer")
            << GuardarAgenda(book, true, "otra1") << QList<QByteArray>{"otra1"} << true << QByteArray();
        QTest::newRow("encrypted, wrong answer") << GuardarAgenda(book, true, "otra1") << QList<QByteArray>{"mala"}
                                                 << false << W("La contraseña no es válida");
        QTest::newRow("encrypted, cancelled")
            << GuardarAgenda(book, true, "otra1") << QList<QByteArray>() << false << W("La contraseña no es válida");
    }

    void openBook() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, passwords);
        QFETCH(bool, replaced);
        QFETCH(QByteArray, message);
        Rig rig{{contact("Sigue", "600")}};
        rig.fe.passwords = passwords;
        rig.show();
        const QString path = rig.dir.file(QStringLiteral("libro.ini"));
        QVERIFY(writeFile(path, content));
        Dialogs::setNextAnswer(path);
        rig.press("BtnAbrirAg");
        if (replaced) {
            QCOMPARE(rig.rows(), (AgendaRows{contact("Ana", "2", "x"), contact("Zoe", "1")}));
            QCOMPARE(rig.list()->model()->rowCount(), 2);
            QCOMPARE(rig.list()->model()->index(0, 0).data().toString(), QStringLiteral("Ana"));
            QVERIFY(rig.fe.boxes.isEmpty());
        } else {
            QCOMPARE(rig.rows(), (AgendaRows{contact("Sigue", "600")}));
            QCOMPARE(rig.fe.boxes.size(), 1);
            QCOMPARE(rig.fe.boxes.at(0).text, message);
        }
        QCOMPARE(rig.session.protection().ProgramPassword, NoPasswordKey());
    }

    // The name is used as typed: no extension is added.
    void saveUnderTheTypedName() {
        const AgendaRows book{contact("Ana", "612", "x")};
        Rig rig{book};
        rig.engine.profile().encryptAgenda = true;
        rig.show();
        const QString path = rig.dir.file(QStringLiteral("copia"));
        Dialogs::setNextAnswer(path);
        rig.press("BtnGuardarAg");
        QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("save"));
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("Archivos de agenda (*.ini)"));
        QCOMPARE(readFile(path), GuardarAgenda(book, true, NoPasswordKey()));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".ini")));
        // Cancelled: nothing written.
        Dialogs::setNextAnswer(QVariant());
        rig.press("BtnGuardarAg");
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("copia")});
    }

    void importAndExport() {
        Rig rig{{contact("Marta", "600")}};
        rig.show();
        const QString vcf = rig.dir.file(QStringLiteral("de-otro.vcf"));
        QVERIFY(writeFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nTEL;TYPE=CELL:612 34 56 78\r\nNOTE:prima\r\n"
                               "END:VCARD\r\nBEGIN:VCARD\r\nFN:Sin\r\nEND:VCARD\r\n"));
        Dialogs::setNextAnswer(vcf);
        rig.press("BtnImportarAg");
        QCOMPARE(rig.rows(), (AgendaRows{contact("Ana", "612345678", "prima"), contact("Marta", "600")}));
        QCOMPARE(rig.list()->model()->rowCount(), 2);
        QCOMPARE(Dialogs::shown().last().text,
                 QStringLiteral("Se ha añadido 1 contacto. 1 contacto no tenía número de teléfono."));

        const QString csv = rig.dir.file(QStringLiteral("para-otro.csv"));
        Dialogs::setNextAnswer(csv);
        rig.press("BtnExportarAg");
        QCOMPARE(readFile(csv), ExportCsv(rig.rows()));

        Dialogs::clearShown();
        Dialogs::setNextAnswer(rig.dir.file(QStringLiteral("para-otro.txt")));
        rig.press("BtnExportarAg");
        QCOMPARE(Dialogs::shown().last().text, QStringLiteral("El archivo debe terminar en .vcf o .csv"));
        QCOMPARE(Dialogs::shown().last().icon, Dialogs::Icon::Error);
        QVERIFY(!QFileInfo::exists(rig.dir.file(QStringLiteral("para-otro.txt"))));
    }

    // A name typed without an extension takes the one of the type chosen in the dialog; a typed one is kept.
    void exportTakesTheChosenExtension_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("vcard");
        QTest::newRow("no extension, first type")
            << QVariant(QStringLiteral("contactos")) << QStringLiteral("contactos.vcf") << true;
        QTest::newRow("no extension, CSV chosen")
            << QVariant(QStringList{QStringLiteral("contactos"), QStringLiteral("CSV (*.csv)")})
            << QStringLiteral("contactos.csv") << false;
        QTest::newRow("vCard typed, CSV chosen")
            << QVariant(QStringList{QStringLiteral("contactos.VCF"), QStringLiteral("CSV (*.csv)")})
            << QStringLiteral("contactos.VCF") << true;
    }

    void exportTakesTheChosenExtension() {
        QFETCH(QVariant, answer);
        QFETCH(QString, written);
        QFETCH(bool, vcard);
        Rig rig{{contact("Marta", "600", "prima")}};
        rig.show();
        QStringList parts = answer.toStringList();
        parts[0] = rig.dir.file(parts.at(0));
        Dialogs::setNextAnswer(parts.size() > 1 ? QVariant(parts) : QVariant(parts.at(0)));
        rig.press("BtnExportarAg");
        QCOMPARE(Dialogs::shown().size(), 1); // no message: written
        QCOMPARE(Dialogs::shown().first().text, QStringLiteral("vCard (*.vcf);;CSV (*.csv)"));
        QCOMPARE(QDir(rig.dir.path()).entryList({QStringLiteral("contactos*")}, QDir::Files), QStringList{written});
        QCOMPARE(readFile(rig.dir.file(written)), vcard ? ExportVCard(rig.rows()) : ExportCsv(rig.rows()));
    }

    // ---- With the main window -------------------------------------------------------------------------------------

    // A double click puts the contact's number in the recipient field, replacing what it held, and the field
    // completes it with the name from the list as it stood when the window opened.
    void doubleClickFillsTheRecipient() {
        TempDataDir dir;
        QVERIFY(GuardarAgenda(dir.file(QStringLiteral("Agenda.ini")), {contact("Casa", "617345678")}, false, ""));
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* telef = child<QComboBox>(&w, "txtTelef");
        telef->setEditText(QStringLiteral("699999999"));
        TFrmAgenda* agenda = w.agenda();
        agenda->open();
        QVERIFY(QTest::qWaitForWindowExposed(agenda));
        auto* list = child<QTableView>(agenda, "LstAg");
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!agenda->isVisible());
        QCOMPARE(telef->currentText(), QStringLiteral("617345678 (Casa)"));
        QVERIFY(!telef->lineEdit()->hasSelectedText());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvelo 14/01/07 -Vodafone-"));
    }

    void newContactArrivesWithoutItsName() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TFrmAgenda* agenda = w.agenda();
        agenda->open();
        QVERIFY(QTest::qWaitForWindowExposed(agenda));
        child<QLineEdit>(agenda, "TextNombreAg")->setText(QStringLiteral("Nuevo"));
        child<QLineEdit>(agenda, "TextTelefAg")->setText(QStringLiteral("655000111"));
        child<QAction>(agenda, "BtnAddAg")->trigger();
        auto* list = child<QTableView>(agenda, "LstAg");
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(child<QComboBox>(&w, "txtTelef")->currentText(), QStringLiteral("655000111"));
        // Known from now on.
        QCOMPARE(w.engine().profile().contacts.size(), 1);
        QCOMPARE(w.engine().profile().contacts.at(0).Name, QByteArray("Nuevo"));
    }

    // Ctrl+A in any field and a double click on the number field open the window, modally.
    void openedFromTheMainWindow() {
        TempDataDir dir;
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* mensaje = child<QPlainTextEdit>(&w, "TxtMensaje");
        auto* telef = child<QComboBox>(&w, "txtTelef");
        QList<bool> modal;
        auto closeWhenShown = [&] {
            QTimer::singleShot(0, &w, [&] {
                modal << (w.agenda()->isVisible() && QApplication::activeModalWidget() == w.agenda());
                w.agenda()->reject();
            });
        };
        QCOMPARE(child<QAction>(&w, "MenuAgenda")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
        mensaje->setPlainText(QStringLiteral("hola"));
        w.activateWindow();
        mensaje->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), mensaje);
        closeWhenShown();
        QTest::keyClick(mensaje, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(modal, QList<bool>{true});
        QVERIFY(!mensaje->textCursor().hasSelection());
        closeWhenShown();
        QTest::mouseDClick(telef->lineEdit(), Qt::LeftButton);
        QCOMPARE(modal, (QList<bool>{true, true}));
    }

    // "Cargar agenda..." and "Guardar Agenda..." run without showing the window; the loaded book reaches the
    // recipient field when the window next closes.
    void menuEntriesWithoutTheWindow() {
        TempDataDir dir;
        const QString other = dir.file(QStringLiteral("otra.ini"));
        QVERIFY(GuardarAgenda(other, {contact("Otro", "611111111")}, false, ""));
        TestWindow w(dir.path());
        const QStringList menu{child<QAction>(&w, "MenuCargarAgenda")->text(), child<QAction>(&w, "MenuAgenda")->text(),
                               child<QAction>(&w, "MenuGuardarAgenda")->text()};
        QCOMPARE(menu, (QStringList{"Cargar agenda...", "Ver Agenda", "Guardar Agenda..."}));
        Dialogs::setNextAnswer(other);
        child<QAction>(&w, "MenuCargarAgenda")->trigger();
        QVERIFY(!w.agenda()->isVisible());
        QCOMPARE(w.engine().profile().agenda, (AgendaRows{contact("Otro", "611111111")}));
        QVERIFY(w.engine().profile().contacts.isEmpty());
        const QString copy = dir.file(QStringLiteral("copia.ini"));
        Dialogs::setNextAnswer(copy);
        child<QAction>(&w, "MenuGuardarAgenda")->trigger();
        QCOMPARE(readFile(copy), readFile(other));
        w.agenda()->open();
        w.agenda()->reject();
        QCOMPARE(w.engine().profile().contacts.size(), 1);
    }

    // An enciphered book at start switches "Encriptar agenda" on; the choice made there decides the exit save.
    void encryptionOptionFollowsTheBook_data() {
        QTest::addColumn<bool>("untick");
        QTest::newRow("kept on") << false;
        QTest::newRow("switched off") << true;
    }

    void encryptionOptionFollowsTheBook() {
        QFETCH(bool, untick);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Agenda.ini"));
        const AgendaRows book{contact("Ana", "612345678", "x")};
        QVERIFY(GuardarAgenda(path, book, true, NoPasswordKey()));
        {
            TestWindow w(dir.path());
            QVERIFY(w.adminPass()->encryptAgenda());
            w.adminPass()->show();
            auto* check = child<QCheckBox>(w.adminPass(), "CheckAgEncript");
            QVERIFY(check->isChecked());
            if (untick)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
            QCOMPARE(w.engine().profile().encryptAgenda, !untick);
            w.adminPass()->hide();
        }
        QCOMPARE(readFile(path), GuardarAgenda(book, !untick, NoPasswordKey()));
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
