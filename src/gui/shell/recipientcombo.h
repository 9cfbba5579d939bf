#pragma once

#include <QComboBox>

// The recipient field: its list is annotated with contact names right before it opens.
class RecipientCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        Q_EMIT aboutToDropDown();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void aboutToDropDown();
};
