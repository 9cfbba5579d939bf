#pragma once

#include <QDialog>

class BatchSend;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "Envío a varios": each recipient of a send to several with its state and the service's text, the whole progress,
// and "Parar" and "Reintentar". It follows the send; closing it while the send runs is refused.
class TFrmVarios : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVarios(BatchSend& batch, QWidget* parent = nullptr);

    // The list of a new send.
    void rebuild();
    void applyColors(unsigned back, unsigned text);

    // Handlers under the names of their buttons.
    void BotonPararClick();
    void BotonReintentarClick();

    QTreeWidget* list() const { return m_list; }

protected:
    void reject() override;

private:
    void showItem(int index);
    void showTotals();

    BatchSend& m_batch;
    QLabel* m_totals = nullptr;
    QLabel* m_pause = nullptr;
    QTreeWidget* m_list = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_close = nullptr;
};
