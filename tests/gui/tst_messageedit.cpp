// The message field refuses, as typed or pasted, the characters that Windows-1252 cannot hold, so that what it
// shows is what will be sent.
#include "gui/shell/messageedit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QtTest>

class TestMessageEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void charactersOutsideTheCodePageAreRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("typed Spanish") << "type" << QStringLiteral("¿Qué tal, Ñandú? 5€")
                                       << QStringLiteral("¿Qué tal, Ñandú? 5€")
                                       << QByteArray("\xBFQu\xE9 tal, \xD1"
                                                     "and\xFA? 5\x80");
        QTest::newRow("typed Chinese") << "type" << QStringLiteral("a\u4E2Db") << QStringLiteral("ab")
                                       << QByteArray("ab");
        QTest::newRow("typed emoji") << "type" << QStringLiteral("a\U0001F600b") << QStringLiteral("ab")
                                     << QByteArray("ab");
        QTest::newRow("pasted mixed") << "paste" << QStringLiteral("hola \U0001F600 \u4E2D\u6587 \u201Cya\u201D")
                                      << QStringLiteral("hola   \u201Cya\u201D") << QByteArray("hola   \x93ya\x94");
        QTest::newRow("input method") << "ime" << QStringLiteral("\u4E2Dx\U0001F600") << QStringLiteral("x")
                                      << QByteArray("x");
    }

    void charactersOutsideTheCodePageAreRefused() {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QByteArray, sent);
        MessageEdit edit;
        edit.show();
        if (how == QLatin1String("type")) {
            // One key event per character, as a keyboard gives them (a pair of surrogates is one key).
            for (qsizetype i = 0; i < text.size(); ++i) {
                QString key(text[i]);
                if (text[i].isHighSurrogate() && i + 1 < text.size())
                    key += text[++i];
                QTest::sendKeyEvent(QTest::Press, &edit, Qt::Key_unknown, key, Qt::NoModifier);
            }
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(text);
            edit.paste();
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(&edit, &commit);
        }
        QCOMPARE(edit.toPlainText(), shown);
        QCOMPARE(edit.text8(), sent);
    }

    void refusedCharactersDoNotCountAgainstTheLimit() {
        MessageEdit edit;
        edit.setMaxLength(4);
        QGuiApplication::clipboard()->setText(QStringLiteral("ab\u4E2D\u4E2D\u4E2Dcd"));
        edit.paste();
        QCOMPARE(edit.toPlainText(), QStringLiteral("abcd"));
    }
};

QTEST_MAIN(TestMessageEdit)
#include "tst_messageedit.moc"
