/*
 * Edits a colour scheme in a modal dialog, working directly on the caller's scheme. SetColors
 * keeps a copy for Cancel, lends the dialog the scheme and the paint box through crx and P, and
 * runs it; the show event then calls FormActivate, which builds the tree and picks the starting
 * item. Tree and scheme are tied by a position number held both in a node and in the item's ai
 * field. Commands that alter colours set change and refresh the preview, and OKClick writes the
 * profile file and the settings when there is something to store.
 */
#include "f_ncolor.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_controls.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "v_paintbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The role under which a tree node keeps its position, the number SelectedItem looks up in the ai
// fields of the scheme.
constexpr int PositionRole = Qt::UserRole;
// The knitting item is offered only to callers that draw knitted pieces.
constexpr int32_t KnitItem = 56;

// The lowest byte of the value is red and the third is blue: 0x0000FF gives pure red, 0xFF0000
// pure blue. The top byte is dropped.
QColor ToQColor(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Auto-default is switched off because a focused auto-default button would take Enter; here Enter
// goes to OK, the one button made the default.
QPushButton *Button(QWidget *owner, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, owner);
    b->setObjectName(QLatin1StringView(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

void TColorPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (color < 0) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.fillRect(rect(), ToQColor(color));
    painter.setPen(Qt::black);
    // An outline is drawn one pixel wider and higher than its rectangle, so a 120 by 60 swatch
    // needs 119 by 59 to keep its right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

TFNColor::TFNColor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNColor"));
    setModal(true);
    PaintBox1 = new TColorPreview(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFixedSize(120, 60);
    PaintBox1->OnClick = [this] { SetColorClick(); };
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Button1 = Button(this, "Button1", QStringLiteral("OK"));
    Button1->setDefault(true);
    Button2 = Button(this, "Button2", SysMsg(QStringLiteral("cr127")));
    Button4 = Button(this, "Button4", SysMsg(QStringLiteral("cr128")));
    Button3 = Button(this, "Button3", SysMsg(QStringLiteral("cr129")));
    Button5 = Button(this, "Button5", SysMsg(QStringLiteral("cr130")));
    Button6 = Button(this, "Button6", SysMsg(QStringLiteral("cr131")));
    Button7 = Button(this, "Button7", SysMsg(QStringLiteral("cr132")));
    Button8 = Button(this, "Button8", QStringLiteral("..."));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    auto *profileLabel = new QLabel(SysMsg(QStringLiteral("cr134")), this);
    profileLabel->setBuddy(LabeledEdit1);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { ShowPreview(); });
    // A double click on the root or on a group changes no colour, as SelectedItem gives 0 for
    // them.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { SetColorClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Button3, &QPushButton::clicked, this, [this] { DefaultColorsClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] { SetColorClick(); });
    connect(Button5, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(Button6, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(Button7, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(Button8, &QPushButton::clicked, this, [this] { ProfileClick(); });

    auto *side = new QVBoxLayout;
    side->addWidget(PaintBox1);
    side->addWidget(Label1);
    side->addWidget(Label2);
    for (QPushButton *b : {Button4, Button3, Button5, Button6, Button7})
        side->addWidget(b);
    side->addStretch();
    auto *profile = new QHBoxLayout;
    profile->addWidget(profileLabel);
    profile->addWidget(LabeledEdit1, 1);
    profile->addWidget(Button8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *top = new QHBoxLayout;
    top->addWidget(TreeView1, 1);
    top->addWidget(ListBox1, 1);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(profile);
    layout->addLayout(buttons);
    resize(460, 420);
    SetWholeTitle(this, SysMsg(QStringLiteral("s83")));
}

int32_t TFNColor::SetColors(TMyColor &c, TPaintBox *pb, bool knit, int32_t defidx)
{
    const colors saved = c.c;
    crx = &c;
    P = pb;
    show56 = knit;
    clri = defidx;
    // The members above are set before exec because showing the dialog runs FormActivate, which
    // reads them. A way out other than OK, such as closing the window, counts as mrCancel.
    const int32_t result = exec() == mrOk ? mrOk : mrCancel;
    if (result != mrOk)
        c.c = saved;
    // The dialog object outlives this call, while the caller's scheme and paint box may not, so
    // the borrowed pointers are dropped; the handlers test them for null.
    show56 = false;
    crx = nullptr;
    P = nullptr;
    return result;
}

void TFNColor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not rebuild the tree or reset change in the middle of editing.
    if (!event->spontaneous())
        FormActivate();
}

// Positions count groups and items together in tree order, the root being 0. Items with lev2 of 0,
// 1, 1, 2 give item 1 position 1, the first group 2, items 2 and 3 positions 3 and 4, the second
// group 5 and item 4 position 6.
void TFNColor::BuildTree()
{
    ListBox1->clear();
    for (int32_t i = 1; i <= crx->c.nc; ++i)
        ListBox1->addItem(crx->c.c[i].Name);
    FitListBoxScrollWidth(ListBox1);

    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1);
    root->setData(0, PositionRole, 0);
    int32_t position = 0;
    QTreeWidgetItem *group = nullptr;
    int32_t lastGroup = 0;
    for (int32_t i = 1; i <= crx->c.nc; ++i) {
        color1rec &item = crx->c.c[i];
        // An item without a node must not answer for a position another node holds.
        item.ai = -1;
        if (item.num == KnitItem && !show56)
            continue;
        // Levels above 4 have no group and their items hang on the root. Levels 1 to 4 take their
        // captions from cr123 to cr126.
        const int32_t g = item.lev2 > 4 ? 0 : item.lev2;
        QTreeWidgetItem *parent = root;
        if (g != 0) {
            // Groups follow runs of equal levels: an ungrouped item between two items of level 1
            // makes the second one open a new group node.
            if (g != lastGroup || !group) {
                group = new QTreeWidgetItem(root, {SysMsg(QStringLiteral("cr%1").arg(122 + g))});
                group->setData(0, PositionRole, ++position);
            }
            parent = group;
        }
        lastGroup = g;
        auto *node = new QTreeWidgetItem(parent, {item.Name});
        node->setData(0, PositionRole, ++position);
        item.ai = position;
    }
    TreeView1->expandAll();
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(false);
}

void TFNColor::FormActivate()
{
    SetWholeTitle(this, SysMsg(QStringLiteral("s83")));
    if (!crx)
        return;
    {
        // Clearing and filling the tree would otherwise fire ShowPreview on a half-built tree; it
        // is called once after the block instead.
        const QSignalBlocker block(TreeView1);
        BuildTree();
        LabeledEdit1->setText(crx->c.profile);
        TreeView1->setCurrentItem(nullptr);
        // An item left out of the tree has ai of -1, so asking for it preselects nothing.
        if (clri >= 1 && clri <= crx->c.nc && crx->c.c[clri].ai > 0) {
            const int32_t want = crx->c.c[clri].ai;
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                if ((*it)->data(0, PositionRole).toInt() == want) {
                    TreeView1->setCurrentItem(*it);
                    TreeView1->scrollToItem(*it);
                    break;
                }
        }
    }
    ShowPreview();
    Button7->setEnabled(P != nullptr);
    change = false;
}

// A group's position is above 0 but no item holds it in ai, so the search runs through and gives
// 0, as for the root.
int32_t TFNColor::SelectedItem() const
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (!crx || !node)
        return 0;
    const int32_t position = node->data(0, PositionRole).toInt();
    if (position <= 0)
        return 0;
    for (int32_t i = 1; i <= crx->c.nc; ++i)
        if (crx->c.c[i].ai == position)
            return i;
    return 0;
}

void TFNColor::ShowPreview()
{
    clr = SelectedItem();
    if (clr == 0) {
        PaintBox1->color = -1;
        Label1->clear();
        Label2->clear();
    } else {
        PaintBox1->color = crx->c.c[clr].cur;
        Label1->setText(QString::number(clr));
        Label2->setText(QString::number(crx->c.c[clr].cur));
    }
    PaintBox1->update();
    Button4->setEnabled(clr != 0);
}

void TFNColor::SetColorClick()
{
    // The 16 custom colours are the defaults of the first 16 items, written as COLORA to COLORP
    // with eight hex digits: a first default of 255 gives COLORA=000000FF. Places past nc get 0.
    QStringList custom;
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t c = crx && k + 1 <= crx->c.nc ? crx->c.c[k + 1].def : 0;
        custom << QStringLiteral("COLOR%1=%2")
                      .arg(QChar(u'A' + k))
                      .arg(static_cast<uint32_t>(c), 8, 16, QChar(u'0'))
                      .toUpper();
    }
    const int32_t i = SelectedItem();
    if (i == 0)
        return;
    int32_t color = crx->c.c[i].cur;
    if (DialogService().CustomColorDialog(color, custom))
        crx->c.c[i].cur = color;
    ShowPreview();
    change = true;
}

void TFNColor::DefaultColorsClick()
{
    if (!crx || AskYesNo(SysMsg(QStringLiteral("CM024")), true) != 0)
        return;
    for (int32_t i = 1; i <= crx->c.nc; ++i)
        crx->c.c[i].cur = crx->c.c[i].def;
    // The default profile file, when there is one, is loaded over the built-in defaults, so it has
    // the last word.
    if (QFileInfo(DefaultColorProfile()).isFile())
        crx->LoadColorFile(DefaultColorProfile());
    ShowPreview();
    change = true;
}

namespace
{

TFileDialogRequest ProfileRequest(bool save, const QString &fileName = QString())
{
    TFileDialogRequest r;
    r.save = save;
    r.filter = SysMsg(save ? QStringLiteral("cr121") : QStringLiteral("cr122"));
    r.defaultExt = QStringLiteral("clr");
    r.initialDir = WorkDir;
    r.fileName = fileName;
    r.confirmOverwrite = save;
    return r;
}

} // namespace

// Takes the colours of a file but leaves the profile name in the edit box alone, unlike
// ProfileClick, which also adopts the file as the profile.
void TFNColor::LoadClick()
{
    QString name;
    if (!crx || !DialogService().FileDialog(ProfileRequest(false), name))
        return;
    if (!crx->LoadColorFile(name))
        return;
    ShowPreview();
    change = true;
}

void TFNColor::SaveClick()
{
    QString name;
    if (!crx || !DialogService().FileDialog(ProfileRequest(true), name))
        return;
    if (!crx->SaveColorFile(name))
        ShowWriteError(name);
    ShowPreview();
}

void TFNColor::ProfileClick()
{
    QString name;
    if (!crx || !DialogService().FileDialog(ProfileRequest(false, LabeledEdit1->text()), name))
        return;
    // A profile that cannot be read is named and is not taken.
    if (!crx->LoadColorFile(name))
        return;
    LabeledEdit1->setText(name);
    ShowPreview();
    change = true;
}

void TFNColor::ApplyClick()
{
    if (!P)
        return;
    // The caller's window draws from the scheme being edited, so a fresh rendering shows the
    // colours before OK is pressed.
    P->Invalidate();
    P->Render();
    P->update();
}

void TFNColor::OKClick()
{
    // No colour set and the profile's name as it was: the settings keep what they hold.
    if (crx && (change || TrimStr(LabeledEdit1->text()) != TrimStr(crx->c.profile))) {
        const QString name = TrimStr(LabeledEdit1->text());
        // Clearing a profile name that was set brings the colours back through LoadRegColors, and
        // no profile file is written. A name of blanks counts as cleared.
        if (!TrimStr(crx->c.profile).isEmpty() && name.isEmpty())
            crx->LoadRegColors();
        crx->c.profile = name;
        // A failed write is reported but does not stop OK: the colours still go to the settings
        // and the dialog closes.
        if (!name.isEmpty() && !crx->SaveColorFile(name))
            ShowWriteError(name);
        crx->SaveColors(QStringLiteral("COLORSEC"));
    }
    clri = -1;
    change = false;
    done(mrOk);
}

TFNColor &FNColor()
{
    static TFNColor *instance = nullptr;
    if (!instance) {
        // The model viewer and the view settings both open it; it stays for the run.
        instance = new TFNColor();
        // Widgets must be gone before the application object is, so the dialog is deleted in a
        // post routine rather than by static destruction.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
