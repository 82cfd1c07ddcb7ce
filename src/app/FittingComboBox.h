#pragma once

#include <QComboBox>

namespace tesmyr {

// A combo box narrower than its entries (the toolbar's fixed widths): its open list is made
// as wide as the longest entry, so no entry is cut short there.
class FittingComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The width of the open list that shows every entry whole.
    int listWidth() const;
    void showPopup() override;
};

} // namespace tesmyr
