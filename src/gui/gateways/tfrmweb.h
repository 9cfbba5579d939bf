#pragma once

#include "browserhost.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>

class QTimer;
class QWebEngineProfile;
class QWebEngineView;

namespace Ui {
class TfrmWeb;
}

// "VOZUva": the browser window that sends for the services that cannot be scripted. It posts the login, leads the
// site to its SMS page as the service's script says, leaves the number and the message to the person (with two copy
// buttons), reports each success it sees and closes the pop-up windows the pages open.
class TfrmWeb : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWeb(BrowserHost& host, QWidget* parent = nullptr);
    ~TfrmWeb() override;

    // The browser control; none while the window is closed.
    QWebEngineView* web() const { return m_web; }
    // The pop-up windows the pages opened that are still open.
    QList<QWebEngineView*> popups() const;

    // Handlers under their design names.
    void FormShow();
    void FormResize();
    void FormClose();
    void WebTitleChange();
    void WebDocumentComplete(const QUrl& address);
    void Timer1Timer();
    void BtnMovClick();
    void BtnTextClick();
    void BtnJavaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void createWeb();
    void releaseWeb();
    void load(const BrowserHost::Load& page);
    bool onSitePage() const;
    void reportSent();

    std::unique_ptr<Ui::TfrmWeb> ui;
    BrowserHost& m_host;
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_web = nullptr;
    QTimer* m_timer1 = nullptr;
    QList<QPointer<QWebEngineView>> m_popups;
    bool m_firstShow = true;
    bool m_open = false;    // between showing and closing: the pages' events count only then
    quint64 m_showing = 0;  // which showing a late answer of the page belongs to
    QByteArray m_firstPage; // the page of the first step
    QUrl m_postedUrl;
    bool m_postPending = false;
};
