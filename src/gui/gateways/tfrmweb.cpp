#include "tfrmweb.h"

#include "ui_TfrmWeb.h"

#include "browserhost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QUrl kBlank(QStringLiteral("about:blank"));

} // namespace

TfrmWeb::TfrmWeb(BrowserHost& host, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmWeb>()), m_host(host) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);
    connect(m_timer1, &QTimer::timeout, this, &TfrmWeb::Timer1Timer);
    connect(ui->BtnMov, &QPushButton::clicked, this, &TfrmWeb::BtnMovClick);
    connect(ui->BtnText, &QPushButton::clicked, this, &TfrmWeb::BtnTextClick);
    connect(ui->BtnJava, &QPushButton::clicked, this, &TfrmWeb::BtnJavaClick);
}

TfrmWeb::~TfrmWeb() {
    releaseWeb();
}

void TfrmWeb::releaseWeb() {
    // The pages go before the profile they belong to; with the last page its helper process ends.
    for (const QPointer<QWebEngineView>& popup : std::as_const(m_popups))
        delete popup.data();
    m_popups.clear();
    delete m_web;
    m_web = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

QList<QWebEngineView*> TfrmWeb::popups() const {
    QList<QWebEngineView*> open;
    for (const QPointer<QWebEngineView>& popup : m_popups) {
        if (popup && popup->isVisible())
            open << popup.data();
    }
    return open;
}

void TfrmWeb::createWeb() {
    // A profile of its own, in memory only: nothing is read from or written to a cache.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setHttpAcceptLanguage(QStringLiteral("es"));
    m_web = new QWebEngineView(this);
    m_web->setObjectName(QStringLiteral("Web"));
    auto* page = new QWebEnginePage(m_profile, m_web);
    m_web->setPage(page);
    ui->Layout->insertWidget(0, m_web, 1);

    connect(page, &QWebEnginePage::titleChanged, this, &TfrmWeb::WebTitleChange);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        // A post is kept out of the history, so that going back never posts again.
        if (m_postPending && info.url() == m_postedUrl) {
            m_postPending = false;
            m_web->history()->clear();
        }
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            WebDocumentComplete(info.url());
    });
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (!m_open)
            return; // not opened at all
        // The window opens as the page asked; the timer closes it.
        auto* popup = new QWebEngineView(this);
        popup->setWindowFlags(Qt::Window);
        popup->setObjectName(QStringLiteral("WebPopup"));
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setPage(new QWebEnginePage(m_profile, popup));
        connect(popup->page(), &QWebEnginePage::titleChanged, popup, &QWidget::setWindowTitle);
        connect(popup->page(), &QWebEnginePage::windowCloseRequested, popup, &QWidget::close);
        request.openIn(popup->page());
        const QRect wanted = request.requestedGeometry();
        if (wanted.width() > 0 && wanted.height() > 0)
            popup->resize(wanted.size());
        popup->show();
        m_popups << popup;
    });
}

void TfrmWeb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmWeb::FormShow() {
    m_timer1->start();
    // Every showing has a browser of its own: closing the window releases it.
    if (!m_web)
        createWeb();
    if (m_firstShow)
        m_firstShow = false;
    else
        m_web->setUrl(kBlank);
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
    resize(area.width() * 75 / 100, area.height() * 70 / 100);
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    m_open = true;
    ++m_showing;
    const BrowserHost::Load first = m_host.opened();
    m_firstPage = first.path;
    load(first);
}

void TfrmWeb::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmWeb::FormResize() {
    const int third = ui->Panel1->width() / 3;
    const int height = ui->Panel1->height();
    ui->BtnMov->setGeometry(0, 0, third, height);
    ui->BtnText->setGeometry(third, 0, third, height);
    ui->BtnJava->setGeometry(2 * third, 0, third, height);
}

void TfrmWeb::load(const BrowserHost::Load& page) {
    switch (page.kind) {
    case BrowserHost::Load::Kind::Post: {
        QWebEngineHttpRequest request(m_host.pageUrl(page.path), QWebEngineHttpRequest::Post);
        request.setPostData(m_host.loginBody());
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
        if (page.noCachePragma)
            request.setHeader("pragma", "nocache");
        m_postedUrl = request.url();
        m_postPending = true;
        m_web->load(request);
        break;
    }
    case BrowserHost::Load::Kind::Get:
        m_web->load(m_host.pageUrl(page.path));
        break;
    case BrowserHost::Load::Kind::Nothing:
        break;
    }
}

bool TfrmWeb::onSitePage() const {
    // The blank page the window starts from is not one of the site's.
    const QUrl current = m_web ? m_web->url() : QUrl();
    return !current.isEmpty() && current != kBlank;
}

void TfrmWeb::WebTitleChange() {
    if (!m_open || !onSitePage())
        return;
    // The address, not the title, tells the first page apart: a titled page could otherwise skip a step.
    const bool onFirstPage = m_web->url() == m_host.pageUrl(m_firstPage);
    const BrowserHost::Load next = m_host.titleChanged(onFirstPage);
    if (next.kind == BrowserHost::Load::Kind::Nothing)
        return;
    m_web->stop();
    load(next);
}

void TfrmWeb::WebDocumentComplete(const QUrl& address) {
    if (!m_open || address.isEmpty() || address == kBlank)
        return;
    if (m_host.sentByAddress(address)) {
        reportSent();
        return;
    }
    const QString marker = m_host.sentMarker();
    if (marker.isEmpty())
        return;
    // Once per finished document, however often the sign stands in it.
    const quint64 showing = m_showing;
    const QPointer<TfrmWeb> self(this);
    m_web->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                                 QWebEngineScript::ApplicationWorld, [self, showing, marker](const QVariant& html) {
                                     if (!self || !self->m_open || self->m_showing != showing)
                                         return;
                                     if (html.toString().contains(marker))
                                         self->reportSent();
                                 });
}

void TfrmWeb::reportSent() {
    m_host.reportSent();
    // The report may bring the main window forward; the person goes on in this one.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TfrmWeb::Timer1Timer() {
    // Advertising: every window the pages opened is closed.
    for (const QPointer<QWebEngineView>& popup : std::as_const(m_popups)) {
        if (popup)
            popup->close();
    }
    m_popups.removeAll(nullptr);
}

void TfrmWeb::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmWeb::FormClose() {
    // From here on the pages' answers are ignored. The browser, its pages and its profile go with the window, and
    // the web engine's helper processes for them with it: a closed window holds no memory for pages nobody sees.
    m_open = false;
    m_postPending = false;
    m_timer1->stop();
    releaseWeb();
}

void TfrmWeb::keyPressEvent(QKeyEvent* event) {
    // Escape belongs to the pages; only closing the window ends it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmWeb::BtnMovClick() {
    // The number without the contact's name that completion adds: "612345678 (Ana)".
    const QString text = m_host.recipientText();
    const qsizetype cut = text.indexOf(QLatin1String(" ("));
    QGuiApplication::clipboard()->setText(cut < 0 ? text : text.left(cut));
}

void TfrmWeb::BtnTextClick() {
    QGuiApplication::clipboard()->setText(m_host.messageText());
}

void TfrmWeb::BtnJavaClick() {
    m_host.openJavaPage();
}
