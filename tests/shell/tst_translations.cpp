#include "shell/translations.h"

#include <QCoreApplication>
#include <QtTest>

// Qt's standard texts speak Spanish once the catalogue is installed.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtTextsInSpanish() {
        QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("Aceptar"));
        QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"), QStringLiteral("Selecciona color"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
