// A single-selection list that reports item clicks and double clicks to window handlers.
#pragma once

#include <QListWidget>
#include <functional>

namespace platform::controls {

class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // The selected row, or -1 when nothing is selected.
    int itemIndex() const;
    // Selects `row`; -1 clears the selection. Runs no handler.
    void setItemIndex(int row);

    // Runs with the row when the mouse is pressed and released on the same item.
    void setOnItemClick(std::function<void(int row)> handler);
    void setOnDblClick(std::function<void()> handler);

private:
    std::function<void(int)> m_onItemClick;
    std::function<void()> m_onDblClick;
};

} // namespace platform::controls
