#pragma once

#include "engine/frontend.h"
#include "engine/smsengine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// Records what the engine shows and answers its questions from a prepared list (Yes when the list is empty).
class ScriptedFrontend : public Frontend {
public:
    struct Box {
        QByteArray text;
        QByteArray caption;
        Icon icon;
    };

    // The window's fields, as a test's send request takes them.
    QByteArray message;
    QByteArray recipient;

    QList<Box> boxes;
    QList<Box> questions;
    QList<bool> answers;
    QList<QByteArray> inputs; // answers for input boxes; empty = cancelled
    QList<QByteArray> debugTexts;
    QList<int> configPages;
    QList<QString> sounds;
    QList<QByteArray> urls;
    QList<bool> trayStates;
    int bringToFrontCount = 0;
    int stateChanges = 0;

    int messageChanges = 0; // the accounts chosen, after which the window runs its message change handler
    void messageBox(const QByteArray& text, const QByteArray& cap, Icon icon) override {
        boxes.append({text, cap, icon});
    }
    bool askYesNo(const QByteArray& text, const QByteArray& cap, Icon icon) override {
        questions.append({text, cap, icon});
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    struct Input {
        QByteArray caption;
        QByteArray prompt;
        QByteArray proposed;
    };
    QList<Input> inputBoxes; // every input box shown, with the text it proposed
    bool inputBox(const QByteArray& cap, const QByteArray& prompt, QByteArray& value) override {
        inputBoxes.append({cap, prompt, value});
        if (inputs.isEmpty())
            return false;
        value = inputs.takeFirst();
        return true;
    }
    QList<QByteArray> passwords; // answers for password boxes; none left = cancelled
    QList<Box> passwordBoxes;    // caption and prompt of each password box asked
    bool passwordBox(const QByteArray& cap, const QByteArray& prompt, QByteArray& value) override {
        passwordBoxes.append({prompt, cap, Icon::None});
        if (passwords.isEmpty())
            return false;
        value = passwords.takeFirst();
        return true;
    }
    void showDebug(const QByteArray& text) override { debugTexts.append(text); }
    // Codes to answer with: an empty entry asks for a new picture; none left cancels. Each picture is read from
    // its file when it is asked about. askCode, when set, answers instead.
    QList<QByteArray> codes;
    QList<QImage> pictures;
    QList<QString> picturePaths;
    QList<bool> reloadsAllowed;
    std::function<CodeAnswer(const QImage& picture, bool reloadAllowed, QByteArray& code)> askCode;
    CodeAnswer AskCode(const QString& picturePath, bool reloadAllowed, QByteArray& code) override {
        const QImage picture(picturePath);
        pictures.append(picture);
        picturePaths.append(picturePath);
        reloadsAllowed.append(reloadAllowed);
        if (askCode)
            return askCode(picture, reloadAllowed, code);
        if (codes.isEmpty())
            return CodeAnswer::Cancelled;
        code = codes.takeFirst();
        if (code.isEmpty())
            return reloadAllowed ? CodeAnswer::Reload : CodeAnswer::Cancelled;
        return CodeAnswer::Entered;
    }
    // Answers for the scheduled-send window; none left cancels.
    struct Schedule {
        ScheduleAnswer answer = ScheduleAnswer::Now;
        QDate date;
        QByteArray hour, minute;
    };
    QList<Schedule> schedules;
    int scheduleAsked = 0;
    Schedule scheduleOffered; // what the last showing came in with
    ScheduleAnswer askSchedule(QDate& date, QByteArray& hour, QByteArray& minute) override {
        ++scheduleAsked;
        scheduleOffered = {ScheduleAnswer::Now, date, hour, minute};
        if (schedules.isEmpty())
            return ScheduleAnswer::Cancelled;
        const Schedule s = schedules.takeFirst();
        if (s.answer == ScheduleAnswer::At) {
            date = s.date;
            hour = s.hour;
            minute = s.minute;
        }
        return s.answer;
    }
    QList<QByteArray> browsers; // services whose browser window was asked for
    void showBrowser(const QByteArray& serviceName) override { browsers.append(serviceName); }
    void openConfiguration(int page) override { configPages.append(page); }
    void setTrayAnimation(bool running) override { trayStates.append(running); }
    void bringToFront() override { ++bringToFrontCount; }
    void playSound(const QString& path) override { sounds.append(path); }
    bool openUrl(const QByteArray& url) override {
        urls.append(url);
        return true;
    }
};

// A send request of the window's fields as a scripted frontend holds them.
inline SendRequest FieldsRequest(const ScriptedFrontend& fe, bool pointsOnly = false) {
    SendRequest r;
    r.recipient = fe.recipient;
    r.message = fe.message;
    r.pointsOnly = pointsOnly;
    return r;
}

// The engine's signals counted on the frontend: view changes and accounts chosen.
inline void CountSignals(SmsEngine& engine, ScriptedFrontend& fe) {
    QObject::connect(&engine, &SmsEngine::viewChanged, &engine, [&fe] { ++fe.stateChanges; });
    QObject::connect(&engine, &SmsEngine::accountChosen, &engine, [&fe] { ++fe.messageChanges; });
}
