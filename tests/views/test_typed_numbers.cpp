// A box of a pattern-side dialog that holds no number: OK refuses it with a warning that names the text, the
// dialog stays open and nothing is stored; a number is still clamped into its range and taken.
#include "krv_test.h"

#include "control_states.h"

#include "f_disen.h"
#include "f_msetup.h"
#include "f_piecedefaults.h"
#include "f_viewdlg.h"
#include "p_dialogs.h"
#include "scripted_dialogs.h"
#include "typed_numbers.h"
#include "v_setup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

class TypedNumbersTest : public KrvTest
{
protected:
    void TearDown() override
    {
        ModSetupSection.clear();
        DxfOnlySetup = false;
        KrvTest::TearDown();
    }
};

} // namespace

TEST_F(TypedNumbersTest, ABoxWithoutANumberIsRefusedAndTheDialogStaysOpen)
{
    const struct {
        const char *dialog;
        std::function<std::unique_ptr<QDialog>()> make;
        const char *box, *ok;
        const char *number, *taken; // a number out of range and what the box shows after OK
    } cases[] = {
        {"view settings: undo depth", [] { return std::make_unique<TMSetup>(); }, "UndoDepth", "TabGeneralOK",
         "900", "499"},
        {"view settings: point size", [] { return std::make_unique<TMSetup>(); }, "PntPix", "TabGeneralOK",
         "101", "100"},
        {"DXF design: main layer",
         [] {
             DxfOnlySetup = true;
             return std::make_unique<TDisenSetup>();
         },
         "MainLayer", "OKBtn", "-5", "0"},
        {"DXF design: text height",
         [] {
             DxfOnlySetup = true;
             return std::make_unique<TDisenSetup>();
         },
         "TextHeight", "OKBtn", "250", "100"},
        {"rotation angle", [] { return std::make_unique<TForm35>(); }, "Edit1", "OKBtn", "200", "180"},
        {"new piece defaults: angle", [] { return std::make_unique<Tcfspec4>(); }, "Edit4", "Button1", "400",
         "360"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<QDialog> d = c.make();
        d->show();
        auto *box = d->findChild<QLineEdit *>(QLatin1StringView(c.box));
        ASSERT_NE(box, nullptr);
        auto *ok = d->findChild<QPushButton *>(QLatin1StringView(c.ok));
        ASSERT_NE(ok, nullptr);
        const auto stored = FilesBelow(Home());
        const std::size_t boxes = Dialogs().Boxes().size();

        box->setText(u"12x"_s);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"12x"_s);
        ok->click();
        Dialogs().CheckAllUsed();
        EXPECT_EQ(Dialogs().Boxes().size(), boxes + 1) << "one warning";
        EXPECT_TRUE(d->isVisible()) << "the dialog closed on a text that is no number";
        EXPECT_EQ(box->text(), u"12x"_s) << "the typed text is kept for mending";
        EXPECT_TRUE(box->isVisible()) << "the refused box is shown";
        EXPECT_EQ(ChangedFiles(stored, FilesBelow(Home())), QStringList()) << "a refused OK stored something";

        box->setText(QString::fromLatin1(c.number));
        ok->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), mrOk);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.taken));
        EXPECT_EQ(Dialogs().Boxes().size(), boxes + 1) << "a number was refused";
        DxfOnlySetup = false;
    }
}

// The model view settings' turning steps and import filters with "1x", "", "-5" and "99999999999": a step
// turns either way (-180..180), so "-5" is a step backwards and stays; no step is none, refused; the filters
// are numbers too.
TEST_F(TypedNumbersTest, TheViewSettingsStepsAndFiltersGivenWhatAUserMayType)
{
    const TBoxCase cases[] = {
        {"turning step", "AngleSt", nullptr, "-5", "180"},
        {"fine turning step", "SmAngleSt", nullptr, "-5", "180"},
        {"moving step, a length 0.05..1000", "ArrowSt", nullptr, "0.05", "1000"},
    };
    for (const TBoxCase &c : cases) {
        std::unique_ptr<TMSetup> dialog;
        TypeEachText(Home(), Dialogs(), c, [&dialog](const char *box) {
            dialog = std::make_unique<TMSetup>();
            TMSetup *d = dialog.get();
            d->viewmodel = true;
            d->show();
            return TShownDialog{d->findChild<QLineEdit *>(QLatin1StringView(box)),
                                [d] { d->findChild<QPushButton *>(u"TabGeneralOK"_s)->click(); },
                                [d] { return !d->isVisible(); }};
        });
    }
    // The filters box holds up to four numbers: one that is no number is refused.
    TMSetup d;
    d.show();
    auto *filters = d.findChild<QLineEdit *>(u"FiltrEdit"_s);
    ASSERT_NE(filters, nullptr);
    const auto before = FilesBelow(Home());
    filters->setText(u"2.2, 1x, 0.5"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"1x"_s);
    d.findChild<QPushButton *>(u"TabGeneralOK"_s)->click();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
}
