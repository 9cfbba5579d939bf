#pragma once

#include "addressbook/contact.h"
#include "sendlog/logexport.h"
#include "sendlog/sendlogmodel.h"
#include "settings/options.h"

#include <QDialog>
#include <functional>
#include <memory>

class LogListModel;
class QLabel;
class QMenu;
namespace Ui {
class TFrmLog;
}

// "Historial de envíos": a page over the send log's rows. Created once at start-up and shown modally from the main
// menu. Sorting, deleting and exporting work on the rows themselves, so the exit save writes what the list shows.
class TFrmLog : public QDialog {
    Q_OBJECT
public:
    // The rows, the names for the annotation and the window's geometry all belong to the profile.
    TFrmLog(SendLogModel& log, const ContactList& contacts, Options& options, QWidget* parent = nullptr);
    ~TFrmLog() override;

    // Background and text colour (0x00BBGGRR) of the list.
    void applyColors(unsigned back, unsigned text);
    // Rows were added or changed underneath (a send finished): the list and the status bar follow.
    void rowsChanged();
    // How the .doc and .xls exports run LibreOffice; tests point it elsewhere.
    OfficeConverter converter;

    // Handlers under their design names.
    void ListLogColumnClick(int column);
    void ListLogDblClick();
    void MenuDelClick();
    void MenuDelAllClick();
    void Exportaradoc1Click();
    void Exportaraxls1Click();
    void Exportaraxml1Click();

Q_SIGNALS:
    // A double click on a row: the main window takes its message and recipient.
    void reuse(const QByteArray& message, const QByteArray& recipient);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void updateStatus();
    // Runs an export that may take a while: the window waits, then shows the failure if there is one.
    void runExport(const QString& filter, const std::function<QString(const QString& path)>& exporter);

    std::unique_ptr<Ui::TFrmLog> ui;
    SendLogModel& m_log;
    const ContactList& m_contacts;
    Options& m_options;
    LogListModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_notKept = nullptr; // shown while "Guardar SMS enviados" is off
    QMenu* m_popup = nullptr;
    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_dateSortNewestFirst = false; // DateSortNewestFirst: each click on "Fecha" turns it
    bool m_widthsApplied = false;
};
