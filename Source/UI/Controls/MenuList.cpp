#include "UI/Controls/MenuList.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>

namespace {

// Rows shown at once; the rest scroll.
constexpr int VisibleRows = 20;

// The list inside the menu: Enter chooses the current row as a click does.
class TListView : public QListView {
public:
    using QListView::QListView;
    std::function<void(int)> OnChoose;

protected:
    void keyPressEvent(QKeyEvent* Event) override {
        const int Key = Event->key();
        if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && currentIndex().isValid()) {
            OnChoose(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(Event);
    }
    // The row under the mouse is the current one, as the item under the mouse in a menu.
    void mouseMoveEvent(QMouseEvent* Event) override {
        if (const QModelIndex At = indexAt(Event->position().toPoint()); At.isValid())
            setCurrentIndex(At);
        QListView::mouseMoveEvent(Event);
    }
};

} // namespace

class TMenuList::TModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int FCount = 0;
    TCaptionFunc FCaption;

    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FCount; }
    QVariant data(const QModelIndex& Index, int Role) const override {
        if (Role != Qt::DisplayRole || !Index.isValid() || Index.row() >= FCount)
            return {};
        return FCaption(Index.row());
    }
    void Reset(int Count, TCaptionFunc Caption) {
        beginResetModel();
        FCount = Count;
        FCaption = std::move(Caption);
        endResetModel();
    }
};

TMenuList::TMenuList(QObject* Parent) : QWidgetAction(Parent), FModel(new TModel(this)) {}

void TMenuList::SetItems(int Count, TCaptionFunc Caption) {
    FModel->Reset(Count, std::move(Caption));
}

int TMenuList::Count() const {
    return FModel->FCount;
}

QString TMenuList::Caption(int Row) const {
    return Row >= 0 && Row < Count() ? FModel->FCaption(Row) : QString();
}

QWidget* TMenuList::createWidget(QWidget* Parent) {
    auto* List = new TListView(Parent);
    List->setModel(FModel);
    // Every row as high as the first: the view needs no caption but those in view.
    List->setUniformItemSizes(true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setMouseTracking(true);
    List->setFrameShape(QFrame::NoFrame);
    List->setFocusPolicy(Qt::StrongFocus);
    List->OnChoose = [this, List](int Row) {
        Choose(Row, List);
    };
    connect(List, &QListView::clicked, List,
            [this, List](const QModelIndex& Index) { Choose(Index.row(), List); });
    const int RowHeight = List->fontMetrics().height() + 4;
    List->setFixedHeight(RowHeight * VisibleRows + 2 * List->frameWidth());
    List->setMinimumWidth(List->fontMetrics().averageCharWidth() * 30 +
                          List->verticalScrollBar()->sizeHint().width());
    return List;
}

void TMenuList::Choose(int Row, QWidget* List) {
    // Closes the menu (and the menus it opened from) before the item's work, as a menu item does.
    for (QWidget* W = List->parentWidget(); W; W = W->parentWidget())
        if (auto* Menu = qobject_cast<QMenu*>(W)) {
            Menu->hide();
            break;
        }
    Q_EMIT Chosen(Row);
}
