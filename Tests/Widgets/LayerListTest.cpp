/*
 * Checks a list of stacked layers in which at most one layer is shown. Operations runs a table of
 * cases: it builds a list, starts counting change signals, applies one operation and compares the
 * active index, the layer order, the signal count and what is visible. The signal follows a change
 * of the active layer, not of its number, and hiding all layers raises none. The remaining tests
 * cover index errors, the layout and focus of a layer's child, and silence while the list is
 * destroyed.
 */
#include "UI/Controls/LayerList.h"
#include "Platform/Core/AppExceptions.h"
#include "UI/Controls/PadMemo.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Layers are named L0, L1, ... in the order they were made, so a case can state the order.
class LayerListTest : public QObject {
    Q_OBJECT

private:
    // Made anew for each table row. The row that uses it captures this and reads the pointer only
    // when it runs, because the table is filled before init has made the list for that row.
    std::unique_ptr<TLayerList> Other; // a second list for layers to move to

    // A new layer becomes the active one, so the wanted index is set last; -1 leaves none active.
    // Signals raised here go uncounted, since the caller attaches its spy afterwards.
    static std::unique_ptr<TLayerList> MakeList(int Count, int Active) {
        auto List = std::make_unique<TLayerList>();
        for (int I = 0; I < Count; ++I)
            List->NewLayer()->setObjectName(QStringLiteral("L%1").arg(I));
        List->SetLayerIndex(Active);
        return List;
    }
    static QString Order(const TLayerList& List) {
        QStringList Names;
        for (int I = 0; I < List.LayerCount(); ++I)
            Names << List.GetLayer(I)->objectName();
        return Names.join(u' ');
    }
    // The list itself is not shown in these cases, so isVisibleTo asks whether the layer would
    // appear if the list did. With an index of -1 no position matches and all layers must be
    // hidden.
    static void CheckOnlyActiveVisible(const TLayerList& List) {
        for (int I = 0; I < List.LayerCount(); ++I)
            QCOMPARE(List.GetLayer(I)->isVisibleTo(&List), I == List.LayerIndex());
    }

private Q_SLOTS:
    void init() { Other = std::make_unique<TLayerList>(); }
    void cleanup() { Other.reset(); }

    // Count and Active describe the starting list, Op is the step under test, and Index, Order and
    // Events are what must hold after it.
    void Operations_data() {
        QTest::addColumn<int>("Count");
        QTest::addColumn<int>("Active");
        QTest::addColumn<std::function<void(TLayerList&)>>("Op");
        QTest::addColumn<int>("Index");
        QTest::addColumn<QString>("Order");
        QTest::addColumn<int>("Events");
        using Op = std::function<void(TLayerList&)>;

        QTest::newRow("first on empty")
            << 0 << -1 << Op([](TLayerList& L) { QVERIFY(!L.FirstLayer()); }) << -1 << "" << 0;
        QTest::newRow("new layer")
            << 2 << 0 << Op([](TLayerList& L) { L.NewLayer()->setObjectName("N"); }) << 2
            << "L0 L1 N" << 1;
        QTest::newRow("next on last")
            << 3 << 2 << Op([](TLayerList& L) { QVERIFY(!L.NextLayer()); }) << 2 << "L0 L1 L2" << 0;
        // From -1 the next index is 0, so this succeeds where a step past the last layer fails.
        QTest::newRow("next with none active")
            << 3 << -1 << Op([](TLayerList& L) { QVERIFY(L.NextLayer()); }) << 0 << "L0 L1 L2" << 1;
        QTest::newRow("destroy active falls back to first")
            << 4 << 2 << Op([](TLayerList& L) { delete L.GetLayer(2); }) << 0 << "L0 L1 L3" << 1;
        // Removing L0 ahead of the active L2 shifts its index from 2 to 1. The same layer stays
        // active, so no signal is due.
        QTest::newRow("destroy a hidden layer")
            << 4 << 2 << Op([](TLayerList& L) { delete L.GetLayer(0); }) << 1 << "L1 L2 L3" << 0;
        QTest::newRow("index -1 hides all")
            << 3 << 1 << Op([](TLayerList& L) { L.SetLayerIndex(-1); }) << -1 << "L0 L1 L2" << 0;
        // Index 3 is one past the last of three layers. The list takes it as "none", whereas a
        // layer's own SetLayerIndex throws for a bad index, as Errors checks.
        QTest::newRow("index too large hides all")
            << 3 << 1 << Op([](TLayerList& L) { L.SetLayerIndex(3); }) << -1 << "L0 L1 L2" << 0;
        QTest::newRow("index back after none")
            << 3 << -1 << Op([](TLayerList& L) { L.SetLayerIndex(1); }) << 1 << "L0 L1 L2" << 1;
        // L0 moves from 0 to 2 and the active index follows it; the number changes but the layer
        // does not, hence no event.
        QTest::newRow("move keeps the active layer")
            << 3 << 0 << Op([](TLayerList& L) { L.GetLayer(0)->SetLayerIndex(2); }) << 2
            << "L1 L2 L0" << 0;
        QTest::newRow("move to own index")
            << 3 << 1 << Op([](TLayerList& L) { L.GetLayer(1)->SetLayerIndex(1); }) << 1
            << "L0 L1 L2" << 0;
        // Calling show() on the widget itself must have the same effect as activating it through
        // the list: L2 is hidden and one signal raised.
        QTest::newRow("showing a layer activates it")
            << 3 << 2 << Op([](TLayerList& L) { L.GetLayer(0)->show(); }) << 0 << "L0 L1 L2" << 1;
        QTest::newRow("layer of another list ignored") << 2 << 1 << Op([](TLayerList& L) {
            // This local list hides the member of the same name and dies when the operation ends,
            // so L must not have taken the foreign layer as its active one.
            TLayerList Other;
            L.SetActiveLayer(Other.NewLayer());
        }) << 1 << "L0 L1" << 0;
        // The moved layer becomes active in its new list, while the old one falls back to its
        // first layer. Only the old list's signals are counted.
        QTest::newRow("attached elsewhere") << 3 << 1 << Op([this](TLayerList& L) {
            L.GetLayer(1)->SetLayerList(Other.get());
            QCOMPARE(Other->ActiveLayer()->objectName(), u"L1"_s);
        }) << 0 << "L0 L2" << 1;
    }

    void Operations() {
        QFETCH(int, Count);
        QFETCH(int, Active);
        QFETCH(std::function<void(TLayerList&)>, Op);
        auto List = MakeList(Count, Active);
        // Attached after the list is built, so only what Op raises is counted.
        QSignalSpy Changed(List.get(), &TLayerList::OnLayerChanged);
        Op(*List);
        QTEST(List->LayerIndex(), "Index");
        QTEST(Order(*List), "Order");
        QTEST(int(Changed.count()), "Events");
        CheckOnlyActiveVisible(*List);
    }

    void Errors() {
        auto List = MakeList(4, 0);
        // Turns a list error into its text. A call that throws nothing yields "no error", which
        // fails the comparison instead of passing unnoticed.
        const auto Message = [](const std::function<void()>& F) {
            try {
                F();
            } catch (const EListError& E) {
                return E.Message();
            }
            return QStringLiteral("no error");
        };
        TLayer* Layer = List->GetLayer(1);
        QCOMPARE(Message([&] { Layer->SetLayerIndex(4); }),
                 u"4 is an invalid LayerIndex value. LayerIndex must be between 0 and 3"_s);
        QCOMPARE(Message([&] { Layer->SetLayerIndex(-1); }),
                 u"-1 is an invalid LayerIndex value. LayerIndex must be between 0 and 3"_s);
        // The two refused moves must leave the layer where it was.
        QCOMPARE(Layer->LayerIndex(), 1);
        QCOMPARE(Message([&] { List->GetLayer(4); }), u"List index out of bounds (4)"_s);
        QCOMPARE(Message([&] { List->GetLayer(-1); }), u"List index out of bounds (-1)"_s);
    }

    // A child fills its layer less the border, and activation hands it the keyboard focus.
    void ChildFillsLayerAndTakesFocus() {
        QWidget Window;
        auto* List = new TLayerList(&Window);
        List->setGeometry(0, 0, 300, 200);
        TPadMemo* Edits[2]; // the real cargo: a page editor each
        for (TPadMemo*& Edit : Edits) {
            TLayer* Layer = List->NewLayer();
            Edit = new TPadMemo(Layer);
        }
        Window.show();
        // Keyboard focus is reported only in an active window, so the hasFocus checks need this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        List->SetLayerIndex(0);
        QCOMPARE(Edits[0]->geometry(), QRect(0, 0, 300, 200));
        QVERIFY(Edits[0]->hasFocus());
        List->GetLayer(0)->SetBorderWidth(5);
        // The border is taken off both sides: 300 - 2 * 5 = 290 and 200 - 2 * 5 = 190.
        QCOMPARE(Edits[0]->geometry(), QRect(5, 5, 290, 190));
        List->resize(400, 300);
        QCOMPARE(Edits[0]->geometry(), QRect(5, 5, 390, 290));
        List->SetLayerIndex(1);
        // This layer was hidden during the resize and has no border of its own, so its editor must
        // fill the full new size once activated.
        QCOMPARE(Edits[1]->geometry(), QRect(0, 0, 400, 300));
        QVERIFY(Edits[1]->hasFocus());
        QCOMPARE(List->ActiveLayer()->FirstChild(), Edits[1]);
    }

    // Tearing the list down activates nothing: listeners may be half destroyed by then.
    void DestroyingTheListRaisesNoEvent() {
        auto List = MakeList(3, 1);
        int Events = 0;
        // Deleting an active layer normally raises one signal, as the table checks; with L1 active
        // here, destroying the whole list must raise none.
        connect(List.get(), &TLayerList::OnLayerChanged, this, [&] { ++Events; });
        List.reset();
        QCOMPARE(Events, 0);
    }
};

QTEST_MAIN(LayerListTest)
#include "LayerListTest.moc"
