// The number boxes of the plotting settings and the plotter connection given what a user may type
// (tests/support/typed_numbers.h).
#include "settings_fixture.h"
#include "typed_numbers.h"

#include "cdb_f12.h"
#include "cplt_f3.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

// The plotting settings (a roll plotter) and the plotter connection (an HP-GL pen plotter).
TEST_F(PlotSettingsTest, EveryKindOfNumberBoxRefusesWhatIsNoNumber)
{
    Configure(1, 9, u"Roll"_s);
    QDir().mkpath(Work() + u"PLTFILES"_s);
    const TBoxCase settings[] = {
        {"drill point, a length 0..20", "Edit28", "", "0", "20"},
        {"screen frame, 0..1000", "Edit22", "", "0", "1000"},
        {"origin, a whole length -100..100", "Edit43", "", "-5", "100"},
        {"title angle, a whole number 0..180", "LabeledEdit16", nullptr, "0", nullptr},
        {"text width, a length 1..50 held in hundredths", "Edit9", "1", "1", "50"},
    };
    Tcpltf3 d;
    for (const TBoxCase &c : settings)
        TypeEachText(Home(), Dialogs(), c, [&d](const char *box) {
            // A refused OK left it open: it is shown afresh.
            if (d.isVisible())
                d.Button9Click();
            d.show();
            return TShownDialog{d.Ctl<QLineEdit>(QString::fromLatin1(box)),
                                [&d] { d.Ctl<QPushButton>(u"Button8"_s)->click(); },
                                [&d] { return !d.isVisible(); }};
        });

    Configure(1, 2, u"Pens"_s);
    QDir().mkpath(Work() + u"PLOT"_s);
    const TBoxCase connection[] = {
        {"plot area along, 100..60000", "LabeledEdit3", nullptr, "100", "60000"},
        {"plot area across", "LabeledEdit4", nullptr, "100", "60000"},
    };
    for (const TBoxCase &c : connection) {
        std::unique_ptr<Tcdbf12n> dialog;
        TypeEachText(Home(), Dialogs(), c, [&dialog](const char *box) {
            dialog = std::make_unique<Tcdbf12n>();
            Tcdbf12n *d = dialog.get();
            d->show();
            return TShownDialog{d->findChild<QLineEdit *>(QString::fromLatin1(box)),
                                [d] { d->Button1->click(); }, [d] { return !d->isVisible(); }};
        });
    }
}
