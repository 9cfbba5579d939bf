// The window "Agenda" offscreen: its layout, the handlers on the sorted list, opening and saving books,
// importing and exporting, and its meeting points with the main window (Ctrl+A, the number field, the menu).
#include "addressbook/agendafile.h"
#include "addressbook/contactfiles.h"
#include "addressbook/groups.h"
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
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

Q_DECLARE_METATYPE(AgendaRows)
Q_DECLARE_METATYPE(GroupList)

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

    explicit Rig(const AgendaRows& rows = {}, const GroupList& groupList = {}) {
        session.begin();
        session.load(QSize(1024, 768), QSize(415, 154));
        engine.profile().agenda = rows;
        engine.profile().groups = groupList;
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
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers,
                          list()->visualRect(list()->model()->index(row, 0)).center());
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(w.get(), name); }
    void click(const char* name) const {
        QVERIFY2(button(name)->isEnabled(), name);
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    QListWidget* groupList() const { return child<QListWidget>(w.get(), "LstGrupos"); }
    QListWidget* memberList() const { return child<QListWidget>(w.get(), "LstMiembros"); }
    void chooseGroup(int row) const {
        QListWidget* l = groupList();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void chooseMember(int row, Qt::KeyboardModifiers modifiers = {}) const {
        QListWidget* l = memberList();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
    }
    GroupList& groups() { return engine.profile().groups; }
    static QStringList texts(const QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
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
        // The contacts' part keeps its place; the groups' part is at its right.
        QCOMPARE(rig.w->size(), QSize(630, 375));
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
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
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

    // ---- Several contacts and groups ------------------------------------------------------------------------------

    // The groups' part: whole captions inside the window, and Tab from the contact list through every control of it
    // in reading order.
    void groupsPartLayout() {
        Rig rig{{contact("Ana", "612345678")}, {Group{"Amigos", {"Ana"}}}};
        rig.show();
        const QList<QPair<const char*, QString>> captions{{"BtnEnviarSelAg", "Enviar a los seleccionados"},
                                                          {"BtnNuevoGrupo", "Nuevo"},
                                                          {"BtnRenombrarGrupo", "Renombrar"},
                                                          {"BtnBorrarGrupo", "Borrar"},
                                                          {"BtnAnadirMiembros", "Añadir seleccionados"},
                                                          {"BtnQuitarMiembros", "Quitar"},
                                                          {"BtnEnviarGrupo", "Enviar al grupo"}};
        for (const auto& [name, caption] : captions) {
            QPushButton* b = rig.button(name);
            QCOMPARE(b->text().remove(QLatin1Char('&')), caption);
            // The caption with room for the frame: nothing cut.
            QVERIFY2(b->isVisible() && b->fontMetrics().horizontalAdvance(caption) + 8 <= b->width(), name);
            QVERIFY2(rig.w->rect().contains(QRect(b->mapTo(rig.w.get(), QPoint()), b->size())), name);
        }
        auto* box = child<QGroupBox>(rig.w.get(), "GroupBoxGrupos");
        QCOMPARE(box->title().remove(QLatin1Char('&')), QStringLiteral(" Grupos: "));
        QVERIFY(rig.w->rect().contains(box->geometry()));
        auto* label = child<QLabel>(rig.w.get(), "LabelMiembros");
        QCOMPARE(label->text().remove(QLatin1Char('&')), QStringLiteral("Miembros:"));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text().remove(QLatin1Char('&'))) <= label->width());
        // Nothing of the groups' part covers the contacts' part.
        QVERIFY(!box->geometry().intersects(rig.list()->geometry()));
        QVERIFY(
            !rig.button("BtnEnviarSelAg")->geometry().intersects(child<QToolBar>(rig.w.get(), "ToolBar1")->geometry()));

        // Everything enabled: a contact selected, a group chosen, a member chosen.
        rig.clickRow(0);
        rig.chooseGroup(0);
        rig.chooseMember(0);
        rig.w->activateWindow();
        rig.list()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), rig.list());
        QStringList order;
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"BtnEnviarSelAg", "LstGrupos", "BtnNuevoGrupo", "BtnRenombrarGrupo",
                                     "BtnBorrarGrupo", "LstMiembros", "BtnAnadirMiembros", "BtnQuitarMiembros",
                                     "BtnEnviarGrupo", "TextNombreAg", "TextTelefAg"}));
        // The label's letter takes the focus to its list; the frame's back into the frame.
        QTest::keyClick(rig.w.get(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), rig.memberList());
        rig.nombre()->setFocus();
        QTest::keyClick(rig.w.get(), Qt::Key_G, Qt::AltModifier);
        QVERIFY(box->isAncestorOf(QApplication::focusWidget()));
    }

    // Several contacts selected go to the recipient field as it shows completed contacts, in the book's order
    // whatever the order of the clicks; a contact without a name is its number. The window closes.
    void sendToTheSelected_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("recipients");
        QTest::addColumn<QStringList>("fields"); // the contact the fields show
        QTest::newRow("Ctrl+click, last row first")
            << "ctrl" << QByteArray("612345678 (Ana); 655000111 (Carla)") << QStringList{"Ana", "612345678", ""};
        QTest::newRow("Shift+click") << "shift" << QByteArray("612345678 (Ana); 699111222 (Beto); 655000111 (Carla)")
                                     << QStringList{"Carla", "655000111", "x"};
        QTest::newRow("Ctrl+A in the list")
            << "all" << QByteArray("600000000; 612345678 (Ana); 699111222 (Beto); 655000111 (Carla)")
            << QStringList{"", "600000000", ""};
    }

    void sendToTheSelected() {
        QFETCH(QString, how);
        QFETCH(QByteArray, recipients);
        QFETCH(QStringList, fields);
        // In the book's order, as the start-up load leaves it.
        Rig rig{{contact("", "600000000"), contact("Ana", "612345678"), contact("Beto", "699111222"),
                 contact("Carla", "655000111", "x")}};
        rig.show();
        QVERIFY(!rig.button("BtnEnviarSelAg")->isEnabled());
        QSignalSpy spy(rig.w.get(), &TFrmAgenda::sendTo);
        if (how == QLatin1String("ctrl")) {
            rig.clickRow(3);
            rig.clickRow(1, Qt::ControlModifier);
        } else if (how == QLatin1String("shift")) {
            rig.clickRow(1);
            rig.clickRow(3, Qt::ShiftModifier);
        } else {
            rig.w->activateWindow();
            rig.list()->setFocus();
            QTest::keyClick(rig.list(), Qt::Key_A, Qt::ControlModifier);
        }
        QCOMPARE(rig.fields(), fields);
        // Replacing is for one contact; deleting and sending take them all.
        QVERIFY(!rig.action("BtnEditAg")->isEnabled());
        QVERIFY(rig.action("BtnDelAg")->isEnabled());
        rig.click("BtnEnviarSelAg");
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), recipients);
        QVERIFY(!rig.w->isVisible());
        QCOMPARE(rig.w->result(), int(QDialog::Accepted));
    }

    // One contact is deleted as before, without a question; several after one question.
    void deleteSeveral_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one: no question") << "one" << QVariant() << QStringList{"Beto", "Carla", "Dora"};
        QTest::newRow("two neighbours, confirmed") << "shift" << QVariant(true) << QStringList{"Carla", "Dora"};
        QTest::newRow("two neighbours, refused")
            << "shift" << QVariant(false) << QStringList{"Ana", "Beto", "Carla", "Dora"};
        QTest::newRow("three apart, confirmed") << "ctrl" << QVariant(true) << QStringList{"Beto"};
        QTest::newRow("all, confirmed") << "all" << QVariant(true) << QStringList{};
    }

    void deleteSeveral() {
        QFETCH(QString, how);
        QFETCH(QVariant, answer);
        QFETCH(QStringList, left);
        Rig rig{{contact("Ana", "1"), contact("Beto", "2"), contact("Carla", "3"), contact("Dora", "4")}};
        rig.show();
        rig.clickRow(0);
        int selected = 1;
        if (how == QLatin1String("shift")) {
            rig.clickRow(1, Qt::ShiftModifier);
            selected = 2;
        } else if (how == QLatin1String("ctrl")) {
            rig.clickRow(2, Qt::ControlModifier);
            rig.clickRow(3, Qt::ControlModifier);
            selected = 3;
        } else if (how == QLatin1String("all")) {
            QTest::keyClick(rig.list(), Qt::Key_A, Qt::ControlModifier);
            selected = 4;
        }
        Dialogs::setNextAnswer(answer);
        rig.press("BtnDelAg");
        QCOMPARE(names(rig.rows()), left);
        QCOMPARE(rig.list()->model()->rowCount(), left.size());
        if (selected == 1) {
            QVERIFY(Dialogs::shown().isEmpty());
        } else {
            QCOMPARE(Dialogs::shown().size(), 1);
            QCOMPARE(Dialogs::shown().at(0).kind, QStringLiteral("question"));
            QCOMPARE(Dialogs::shown().at(0).text,
                     QStringLiteral("¿Eliminar los %1 contactos seleccionados?").arg(selected));
        }
        if (answer.toBool() || selected == 1) {
            QVERIFY(rig.list()->selectionModel()->selectedRows().isEmpty());
            QCOMPARE(rig.fields(), (QStringList{"", "", ""}));
        }
    }

    // A name for a new group is asked again until it is usable; nothing is made when the question is cancelled.
    void groupNameRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "El nombre del grupo no puede estar vacío";
        QTest::newRow("blanks only") << "   "
                                     << "El nombre del grupo no puede estar vacío";
        QTest::newRow("a list separator ;") << "Amigos; Familia"
                                            << "El nombre del grupo no puede llevar «;» ni «,»";
        QTest::newRow("a list separator ,") << "Pérez, Juan"
                                            << "El nombre del grupo no puede llevar «;» ni «,»";
        QTest::newRow("taken, in another case") << " AMIGOS "
                                                << "Ya hay un grupo llamado AMIGOS";
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("Amigos \xF0\x9F\x98\x80")
                                              << "El nombre del grupo tiene caracteres que no se pueden guardar";
    }

    void groupNameRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const GroupList before{Group{"Amigos", {"Ana"}}};
        Rig rig{{}, before};
        rig.show();
        Dialogs::setNextAnswer(typed);
        Dialogs::setNextAnswer(QVariant()); // the second question is cancelled
        rig.click("BtnNuevoGrupo");
        QStringList kinds;
        for (const Dialogs::Shown& d : Dialogs::shown())
            kinds << d.kind;
        QCOMPARE(kinds, (QStringList{"input", "message", "input"}));
        QCOMPARE(Dialogs::shown().at(0).caption, QStringLiteral("Nuevo grupo"));
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("Nombre del grupo:"));
        QCOMPARE(Dialogs::shown().at(1).text, message);
        QCOMPARE(rig.groups(), before);
        QCOMPARE(Rig::texts(rig.groupList()), QStringList{"Amigos"});
    }

    // Make, rename and delete groups, add the selected contacts and remove members: the profile's list follows,
    // sorted by name, and so do the window's lists.
    void editGroups() {
        Rig rig{{contact("", "600000000"), contact("Ana", "612345678"), contact("Beto", "699111222")}};
        rig.show();
        for (const char* name : {"BtnRenombrarGrupo", "BtnBorrarGrupo", "BtnEnviarGrupo", "BtnAnadirMiembros"})
            QVERIFY2(!rig.button(name)->isEnabled(), name);

        Dialogs::setNextAnswer(QStringLiteral("  Trabajo "));
        rig.click("BtnNuevoGrupo");
        Dialogs::setNextAnswer(QStringLiteral("amigos"));
        rig.click("BtnNuevoGrupo");
        QCOMPARE(rig.groups(), (GroupList{Group{"amigos", {}}, Group{"Trabajo", {}}}));
        QCOMPARE(Rig::texts(rig.groupList()), (QStringList{"amigos", "Trabajo"}));
        // The new group is the chosen one.
        QCOMPARE(rig.groupList()->currentItem()->text(), QStringLiteral("amigos"));
        QVERIFY(rig.button("BtnRenombrarGrupo")->isEnabled());

        // Its own name in another case is no clash; a rename moves the group to its place.
        Dialogs::setNextAnswer(QStringLiteral("Amigos"));
        rig.click("BtnRenombrarGrupo");
        rig.chooseGroup(1);
        Dialogs::setNextAnswer(QStringLiteral("Oficina"));
        rig.click("BtnRenombrarGrupo");
        QCOMPARE(rig.groups(), (GroupList{Group{"Amigos", {}}, Group{"Oficina", {}}}));
        QCOMPARE(Dialogs::shown().last().caption, QStringLiteral("Renombrar grupo"));

        // The selected contacts join by name, a nameless one by its number, each once.
        rig.chooseGroup(0);
        rig.clickRow(0); // the nameless contact sorts first
        rig.clickRow(1, Qt::ControlModifier);
        rig.click("BtnAnadirMiembros");
        rig.click("BtnAnadirMiembros");
        rig.clickRow(2);
        rig.click("BtnAnadirMiembros");
        const QList<QByteArray> three{"600000000", "Ana", "Beto"};
        QCOMPARE(rig.groups().at(0).members, three);
        QCOMPARE(Rig::texts(rig.memberList()), (QStringList{"600000000", "Ana", "Beto"}));
        QVERIFY(rig.groups().at(1).members.isEmpty());

        // Members chosen in the members' list leave the group.
        QVERIFY(!rig.button("BtnQuitarMiembros")->isEnabled());
        rig.chooseMember(0);
        rig.chooseMember(2, Qt::ControlModifier);
        rig.click("BtnQuitarMiembros");
        QCOMPARE(rig.groups().at(0).members, QList<QByteArray>{"Ana"});
        QCOMPARE(Rig::texts(rig.memberList()), QStringList{"Ana"});

        // Deleting asks first.
        rig.chooseGroup(1);
        Dialogs::clearShown();
        Dialogs::setNextAnswer(false);
        rig.click("BtnBorrarGrupo");
        QCOMPARE(Dialogs::shown().at(0).text, QStringLiteral("¿Borrar el grupo Oficina?"));
        QCOMPARE(rig.groups().size(), 2);
        Dialogs::setNextAnswer(true);
        rig.click("BtnBorrarGrupo");
        QCOMPARE(rig.groups(), (GroupList{Group{"Amigos", {"Ana"}}}));
        QCOMPARE(Rig::texts(rig.groupList()), QStringList{"Amigos"});
        QVERIFY(rig.memberList()->count() == 0 && !rig.button("BtnEnviarGrupo")->isEnabled());

        // A group chosen goes to the recipient field by its name.
        QSignalSpy spy(rig.w.get(), &TFrmAgenda::sendTo);
        rig.chooseGroup(0);
        QCOMPARE(Rig::texts(rig.memberList()), QStringList{"Ana"});
        rig.click("BtnEnviarGrupo");
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("Amigos"));
        QVERIFY(!rig.w->isVisible());
    }

    // The groups made in the window reach Grupos.ini at exit; a groups file that does not open is reported at start,
    // cannot be edited and is left as it was.
    void groupsAtStartAndExit_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("saved at exit") << false;
        QTest::newRow("damaged file kept") << true;
    }

    void groupsAtStartAndExit() {
        QFETCH(bool, damaged);
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("Grupos.ini"));
        const QByteArray content = GuardarGrupos({Group{"Amigos", {"612345678"}}}, false, "").left(20);
        if (damaged)
            QVERIFY(writeFile(path, content));
        {
            TestWindow w(dir.path());
            const QList<Dialogs::Shown> shown = Dialogs::shown();
            QCOMPARE(shown.size(), damaged ? 1 : 0);
            if (damaged) {
                QCOMPARE(shown.at(0).icon, Dialogs::Icon::Error);
                QVERIFY2(shown.at(0).text.startsWith(
                             QStringLiteral("No se puede leer el archivo %1").arg(QDir::toNativeSeparators(path))),
                         qPrintable(shown.at(0).text));
            }
            TFrmAgenda* agenda = w.agenda();
            agenda->open();
            QVERIFY(QTest::qWaitForWindowExposed(agenda));
            QCOMPARE(child<QGroupBox>(agenda, "GroupBoxGrupos")->isEnabled(), !damaged);
            if (!damaged) {
                Dialogs::setNextAnswer(QStringLiteral("Familia"));
                QTest::mouseClick(child<QPushButton>(agenda, "BtnNuevoGrupo"), Qt::LeftButton);
            }
            agenda->reject();
        }
        if (damaged) {
            QCOMPARE(readFile(path), content);
        } else {
            GroupList saved;
            QCOMPARE(LeerGrupos(path, NoPasswordKey(), saved), AgendaRead::Ok);
            QCOMPARE(saved, (GroupList{Group{"Familia", {}}}));
        }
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

    // Ctrl+A opens the window from the main window; inside the window's list it selects every contact instead.
    void ctrlAInsideTheWindowSelects() {
        TempDataDir dir;
        QVERIFY(GuardarAgenda(dir.file(QStringLiteral("Agenda.ini")),
                              {contact("Ana", "612345678"), contact("Beto", "699111222")}, false, ""));
        TestWindow w(dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TFrmAgenda* agenda = w.agenda();
        QSignalSpy spy(agenda, &TFrmAgenda::sendTo);
        QTimer::singleShot(0, &w, [&] {
            auto* list = child<QTableView>(agenda, "LstAg");
            agenda->activateWindow();
            list->setFocus();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            QTest::mouseClick(child<QPushButton>(agenda, "BtnEnviarSelAg"), Qt::LeftButton);
        });
        agenda->exec();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("612345678 (Ana); 699111222 (Beto)"));
        QVERIFY(!agenda->isVisible());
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
