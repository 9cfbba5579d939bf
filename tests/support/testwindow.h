#pragma once

#include "base/cp1252.h"
#include "gui/settings/tfrmconfiguracion.h"
#include "gui/shell/tfrmsms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>

// The main window for window tests: the engine's boxes and questions are recorded and answered by the test, the
// configuration window is not opened, the notification area and program starts are under the test's control, and
// the end of the run happens while the recorders still exist. The browser window opens from Plugins::browserDir
// when a test sets it. The start-up version check is not run unless a test sets keepVersionCheck before the first
// show.
class TestWindow : public TFrmSms {
public:
    explicit TestWindow(const QString& dir, ConnectionFactory factory = TcpConnectionFactory())
        : TFrmSms(dir, std::move(factory)) {
        trayAvailable = [this] { return tray; };
        startProgram = [this](const QString& program, const QStringList& arguments) {
            started.append({program, arguments});
            return true;
        };
    }

    // The first show starts the version check's timer; a test stops it unless it wants the check.
    void showEvent(QShowEvent* event) override {
        TFrmSms::showEvent(event);
        if (!keepVersionCheck) {
            if (auto* timer = findChild<QTimer*>(QStringLiteral("TimerActualizar")))
                timer->stop();
        }
    }
    ~TestWindow() override { FormDestroy(); }

    struct Box {
        QString text;
        QString caption;
        Icon icon;
    };
    QList<Box> boxes;                           // message boxes
    QList<Box> questions;                       // yes/no questions
    bool answer = true;                         // the answer to every question
    QList<int> configPages;                     // the configuration window asked for on these pages
    QList<QByteArray> urls;                     // pages asked to open
    bool tray = true;                           // the desktop shows notification-area icons
    QList<QPair<QString, QStringList>> started; // programs started
    QList<bool> closes;                         // per close request: whether the window really closed
    bool keepVersionCheck = false;              // the first show leaves the start-up version check running

    // Fills the fields and starts a send with the service in use (pointsOnly: asks for its points, which leaves the
    // fields enabled), given an account first when it needs one. On a FakeNetwork the send then waits for its
    // connection: the window is as it is while any send runs.
    void startSend(const QString& recipient = QStringLiteral("612345678"),
                   const QString& message = QStringLiteral("hola"), bool pointsOnly = false) {
        const QString service = Cp1252::toUnicode(engine().view().panServer);
        const int row = engine().accounts().rowOf(service);
        if (row >= 0 && engine().accounts().selectedUser(service).isEmpty()) {
            const int account = engine().accounts().selected(row);
            engine().accounts().user(row, account) = "demo";
            engine().accounts().password(row, account) = "demo";
        }
        findChild<QComboBox*>(QStringLiteral("txtTelef"))->setEditText(recipient);
        findChild<QPlainTextEdit*>(QStringLiteral("TxtMensaje"))->setPlainText(message);
        if (pointsOnly)
            BtnPuntosClick();
        else
            BotonEnviarClick();
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const Box& b : boxes)
            texts << b.text;
        return texts;
    }

    void messageBox(const QByteArray& text, const QByteArray& caption, Icon icon) override {
        boxes.append({Cp1252::toUnicode(text), Cp1252::toUnicode(caption), icon});
    }
    bool askYesNo(const QByteArray& text, const QByteArray& caption, Icon icon) override {
        questions.append({Cp1252::toUnicode(text), Cp1252::toUnicode(caption), icon});
        return answer;
    }
    void openConfiguration(int page) override { configPages.append(page); }
    bool openUrl(const QByteArray& url) override {
        urls.append(url);
        return true;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        TFrmSms::closeEvent(event);
        closes.append(event->isAccepted());
    }
};
