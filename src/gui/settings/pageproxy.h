#pragma once

#include "settings/systemproxy.h"

#include <QWidget>
#include <functional>
#include <memory>

struct Options;
namespace Ui {
class PageProxy;
}

// Tab "Proxy": the proxy the request builder uses while "Usar Proxy" is on.
class PageProxy : public QWidget {
    Q_OBJECT
public:
    PageProxy(Options& options, QWidget* parent = nullptr);
    ~PageProxy() override;

    void refresh();

    // What "use the system's settings" reads; tests replace it.
    std::function<SystemProxy()> readSystemProxy;

Q_SIGNALS:
    // The system's settings switched "Usar Proxy" on or off.
    void useProxyChanged(bool on);

private:
    void BtnAutoProxyClick();

    std::unique_ptr<Ui::PageProxy> ui;
    Options& m_options;
};
