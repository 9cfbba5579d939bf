#include "pageproxy.h"

#include "pagefields.h"
#include "ui_PageProxy.h"

#include "settings/options.h"

PageProxy::PageProxy(Options& options, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageProxy>()), m_options(options) {
    ui->setupUi(this);
    readSystemProxy = [] { return ReadSystemProxy(QProcessEnvironment::systemEnvironment()); };
    // The request builder reads these while the window is open.
    PageFields::bind(ui->ComboHost, m_options.ProxyHost);
    PageFields::bind(ui->ComboPort, m_options.ProxyPort);
    PageFields::bind(ui->TxtProxyLogin, m_options.ProxyUser);
    PageFields::bind(ui->TxtProxyPass, m_options.ProxyPass);
    connect(ui->BtnAutoProxy, &QPushButton::clicked, this, &PageProxy::BtnAutoProxyClick);
}

PageProxy::~PageProxy() = default;

void PageProxy::refresh() {
    PageFields::show(ui->ComboHost, m_options.ProxyHost);
    PageFields::show(ui->ComboPort, m_options.ProxyPort);
    PageFields::show(ui->TxtProxyLogin, m_options.ProxyUser);
    PageFields::show(ui->TxtProxyPass, m_options.ProxyPass);
}

void PageProxy::BtnAutoProxyClick() {
    const SystemProxy proxy = readSystemProxy();
    // Through the fields, which write the options; the user name and password stay as they are.
    ui->ComboHost->setEditText(PageFields::text(proxy.host));
    ui->ComboPort->setEditText(PageFields::text(proxy.port));
    m_options.UsarProxy = proxy.enabled;
    Q_EMIT useProxyChanged(proxy.enabled);
}
