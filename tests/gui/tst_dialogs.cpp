// The dialog seam's own rules: the extension an export's save dialog adds, in the rule and in the real dialog.
#include "gui/shell/dialogs.h"
#include "testfiles.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only a file name without any "." takes the type's first extension; folders with dots do not count.
    void withTypeExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("result");
        const QString html = QStringLiteral("Archivos HTML (*.html)");
        QTest::newRow("no extension") << "/tmp/historial" << html << "/tmp/historial.html";
        QTest::newRow("folder with a dot") << "/tmp/a.b/historial" << html << "/tmp/a.b/historial.html";
        QTest::newRow("blank in the name") << "/tmp/mis envíos" << html << "/tmp/mis envíos.html";
        QTest::newRow("the type's extension") << "/tmp/historial.html" << html << "/tmp/historial.html";
        QTest::newRow("another extension") << "/tmp/historial.htm" << html << "/tmp/historial.htm";
        QTest::newRow("a dot inside the name") << "/tmp/Juan.Pérez" << html << "/tmp/Juan.Pérez";
        QTest::newRow("CSV chosen") << "/tmp/contactos"
                                    << "CSV (*.csv)"
                                    << "/tmp/contactos.csv";
        QTest::newRow("type of two patterns") << "/tmp/contactos"
                                              << "Contactos (*.vcf *.csv)"
                                              << "/tmp/contactos.vcf";
        QTest::newRow("type without an extension") << "/tmp/todo"
                                                   << "Todos (*)"
                                                   << "/tmp/todo";
        QTest::newRow("cancelled") << "" << html << "";
    }

    void withTypeExtension() {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, result);
        QCOMPARE(Dialogs::withTypeExtension(path, type), result);
    }

    // The real dialog: the type chosen in its list gives the extension of a name typed without one.
    void exportDialogTakesTheChosenType_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::newRow("first type") << 0 << "contactos.vcf";
        QTest::newRow("second type chosen") << 1 << "contactos.csv";
    }

    void exportDialogTakesTheChosenType() {
        QFETCH(int, choice);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            // As a person chooses the type: in the dialog's own list.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            for (int i = 0; i < choice; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            dialog->selectFile(QStringLiteral("contactos"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString path = Dialogs::exportFile(nullptr, QStringLiteral("vCard (*.vcf);;CSV (*.csv)"));
        if (QWidget* left = QApplication::activeModalWidget())
            left->close();
        QCOMPARE(path, QDir(dir.path()).filePath(name));
    }

    // The dialog asks before replacing the file the typed name stands for once it has its extension.
    void exportDialogAsksBeforeReplacing() {
        QTemporaryDir dir;
        const QString existing = QDir(dir.path()).filePath(QStringLiteral("historial.html"));
        QVERIFY(writeFile(existing, "antes"));
        QString question;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            dialog->selectFile(QStringLiteral("historial"));
            QTimer::singleShot(0, this, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            });
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString path = Dialogs::exportFile(nullptr, QStringLiteral("Archivos HTML (*.html)"));
        if (QWidget* left = QApplication::activeModalWidget())
            left->close();
        QVERIFY2(question.contains(QStringLiteral("historial.html")), qPrintable(question));
        QCOMPARE(path, existing);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
