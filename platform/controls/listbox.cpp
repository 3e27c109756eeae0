/*
 * A single-selection list that hides the focus frame and forwards clicks and double clicks to
 * stored handlers through the core event dispatcher. The item-click handler receives the clicked
 * row. itemIndex and setItemIndex read and set the selection directly, without running any
 * handler.
 */
#include "platform/controls/listbox.h"

#include "platform/core/errorreport.h"

#include <QStyledItemDelegate>

namespace platform::controls {

namespace {

// The view marks the current item as focused; dropping that mark removes the dotted focus frame
// whatever style is in use.
class NoFocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new NoFocusFrameDelegate(this));

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.row();
        if (m_onItemClick)
            core::dispatchEvent([&] { m_onItemClick(row); });
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_onDblClick)
            core::dispatchEvent(m_onDblClick);
    });
}

int ListBox::itemIndex() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    // Takes the first selected item; under single selection it is the only one.
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setItemIndex(int row)
{
    // Any out-of-range row, not only -1, clears the selection and leaves the current item
    // unchanged.
    if (row < 0 || row >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void ListBox::setOnItemClick(std::function<void(int row)> handler)
{
    m_onItemClick = std::move(handler);
}

void ListBox::setOnDblClick(std::function<void()> handler)
{
    m_onDblClick = std::move(handler);
}

} // namespace platform::controls
