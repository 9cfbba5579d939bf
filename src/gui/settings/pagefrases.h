#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QLineEdit;
struct Options;
namespace Ui {
class PageFrases;
}

// Tab "Frases": the phrases of the keys F1 to F9. The message editor reads them when a key is pressed.
class PageFrases : public QWidget {
    Q_OBJECT
public:
    PageFrases(Options& options, QWidget* parent = nullptr);
    ~PageFrases() override;

    void refresh();

private:
    std::array<QLineEdit*, 9> fields() const;

    std::unique_ptr<Ui::PageFrases> ui;
    Options& m_options;
};
