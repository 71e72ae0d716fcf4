// "Запись изделия" of the marking window and the places of the pieces: the sample, a segment marked on its
// back, saved and opened again shows every piece where it was, and a second save writes the model and its
// pieces byte for byte as the first.
#include "damaged_sample.h"

#include "d_det.h"
#include "d_model.h"

#include <QAction>

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;
namespace sk = sample_skirt;

namespace
{

// Where the window shows a piece: its contour's extent in model units and its first point on the screen.
struct TPlace {
    float left, top, right, bottom;
    int32_t sx = 0, sy = 0;
};

class SavedPlacesTest : public DamagedSampleTest
{
protected:
    std::vector<TPlace> Places(Tftech &f)
    {
        std::vector<TPlace> places;
        auto d = std::make_unique<DetRec>();
        for (int32_t n = 1; n <= sk::PieceCount; ++n) {
            TPlace p{1e9f, 1e9f, -1e9f, -1e9f};
            EXPECT_TRUE(f.m->pos->ADGetCSDet(*d, n)) << n;
            for (int32_t k = 1; k <= d->npoint; ++k) {
                p.left = std::min(p.left, d->p[size_t(k)].x);
                p.right = std::max(p.right, d->p[size_t(k)].x);
                p.top = std::min(p.top, d->p[size_t(k)].y);
                p.bottom = std::max(p.bottom, d->p[size_t(k)].y);
            }
            p.sx = f.m->GRX(d->p[1].x);
            p.sy = f.m->GRY(d->p[1].y);
            places.push_back(p);
        }
        return places;
    }
    void SaveMarkedModel(Tftech &f)
    {
        Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, PatternMsg(u"cmt020"_s));
        f.Tool(2)->trigger();
        Dialogs().CheckAllUsed();
    }
    Tftech &Reopen()
    {
        if (FTech().isVisible())
            FTech().reject();
        buf = std::make_unique<ModXY>();
        mm = std::make_unique<TMemMod>(buf.get());
        dlgprocessor dp = CurOps->CurMod->dp;
        EXPECT_TRUE(OpenModelInMemMod(dp, *mm, *buf));
        return ShowMarkingWindow();
    }
    std::map<QString, QByteArray> ModelFiles() const
    {
        std::map<QString, QByteArray> files;
        for (const char *name : {"SKIRT01.@@M", "1.ptn", "2.ptn", "3.ptn"})
            files[QString::fromLatin1(name)] = FileBytes(SampleFolder() + QString::fromLatin1(name));
        return files;
    }
};

void ExpectSamePlaces(const std::vector<TPlace> &was, const std::vector<TPlace> &is)
{

    ASSERT_EQ(was.size(), is.size());
    for (std::size_t i = 0; i < was.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i + 1));
        EXPECT_NEAR(is[i].left, was[i].left, 0.01f);
        EXPECT_NEAR(is[i].top, was[i].top, 0.01f);
        EXPECT_NEAR(is[i].right, was[i].right, 0.01f);
        EXPECT_NEAR(is[i].bottom, was[i].bottom, 0.01f);
        EXPECT_EQ(is[i].sx, was[i].sx);
        EXPECT_EQ(is[i].sy, was[i].sy);
    }
}

} // namespace

TEST_F(SavedPlacesTest, SavedAndReopenedEveryPieceIsWhereItWasAndASecondSaveWritesTheSameBytes)
{
    OpenSample();
    Tftech &f = ShowMarkingWindow();
    const std::vector<TPlace> shown = Places(f);
    // A segment marked on the back, as the user marks one before saving.
    f.ComboBox1->setCurrentIndex(0);
    f.TypeChosen(0);
    f.Button(3)->click();
    ClickPoint(f, sk::Back, 4);
    ClickPoint(f, sk::Back, 6);
    ExpectSamePlaces(shown, Places(f));
    SaveMarkedModel(f);
    const auto first = ModelFiles();

    Tftech &again = Reopen();
    ExpectSamePlaces(shown, Places(again));
    SaveMarkedModel(again);
    for (const auto &[name, bytes] : ModelFiles())
        EXPECT_EQ(bytes, first.at(name)) << name.toStdString() << " changed at the second save";

    ExpectSamePlaces(shown, Places(Reopen()));
}
