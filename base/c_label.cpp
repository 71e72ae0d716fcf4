/*
 * Shows a small start window whose life hangs on one single-shot timer. Building it fills in the
 * global krvlabel and shows it, which through showEvent writes the address, the release date and
 * the colours. From then on Show changes the progress line, Wait halts the timer and Resume starts
 * it. Finish, called directly or by the timer, stops the timer and closes the window; an accepted
 * close clears krvlabel and lets Qt delete the object.
 */
#include "c_label.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_inifile.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Tkrvlabel *krvlabel = nullptr;

namespace
{

// The program shows no supplier of its own: with no contact file the address
// stays empty.
const QString BuiltInAddress1;
const QString BuiltInAddress2;

const QString ProgramName = QStringLiteral("KRVTechn");

} // namespace

// A source other than "ru" ignores the dealer number. For "ru", dealer 1 without an address of its
// own falls back to the main one, while dealer 2 falls back to the built-in one.
QString ContactWebAddress(const QString &contactFile, int32_t dealer)
{
    const TIniFile ini(contactFile);
    const QString www = QStringLiteral("www");
    const QString mainInfo = QStringLiteral("main info");
    const QString source =
        ini.ReadString(QStringLiteral("installer"), QStringLiteral("source"), QStringLiteral("ru"));
    if (!SameTrimmed(source, QStringLiteral("ru")))
        return ini.ReadString(mainInfo, www, BuiltInAddress2);
    const QString mainAddress = ini.ReadString(mainInfo, www, BuiltInAddress1);
    if (dealer == 1)
        return ini.ReadString(QStringLiteral("office 1"), www, mainAddress);
    if (dealer == 2)
        return ini.ReadString(QStringLiteral("office 2"), www, BuiltInAddress2);
    return mainAddress;
}

QDate BuildDate()
{
    // The compiler pads a one-digit day with a second space, which simplified() folds into one so
    // that the pattern fits. The C locale reads the English month names whatever the user's
    // language.
    return QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
}

Tkrvlabel::Tkrvlabel(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // An accepted close deletes the object, so it has to be created with new and not touched after
    // Finish.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(247, 147);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    auto makeLabel = [this](const char *name) {
        auto *label = new QLabel(Panel1);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    Image1 = makeLabel("Image1");
    QFont big = Image1->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    Image1->setFont(big);
    Image1->setText(ProgramName);
    Label1 = makeLabel("Label1");
    Label2 = makeLabel("Label2");
    Label2->setAutoFillBackground(true);
    Label5 = makeLabel("Label5");
    Label6 = makeLabel("Label6");
    auto *inner = new QVBoxLayout(Panel1);
    for (QLabel *label : {Image1, Label1, Label2, Label5, Label6})
        inner->addWidget(label);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // Setting the interval does not start the timer; that happens in Resume.
    Timer1->setInterval(2999);
    connect(Timer1, &QTimer::timeout, this, &Tkrvlabel::Timer1Timer);

    FormCreate();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    krvlabel = this;
    show();
}

Tkrvlabel::~Tkrvlabel()
{
    // The comparison keeps a second splash registered when an older one goes.
    if (krvlabel == this)
        krvlabel = nullptr;
}

void Tkrvlabel::Show(const QString &s)
{
    Label5->setText(s);
    // Drawn at once, since a busy start may not return to the event loop for a while.
    Label5->repaint();
}

void Tkrvlabel::Wait()
{
    // With the timer halted, closeEvent also accepts a close.
    Timer1->stop();
}

void Tkrvlabel::Resume()
{
    Label5->clear();
    Timer1->start();
}

void Tkrvlabel::Finish()
{
    Label5->clear();
    // The timer has to stop first, or FormCloseQuery would refuse the close below.
    Timer1->stop();
    close();
}

void Tkrvlabel::Timer1Timer()
{
    Finish();
}

void Tkrvlabel::FormCreate()
{
    Label5->clear();
}

void Tkrvlabel::FormActivate()
{
    LoadGlobalSettings();
    Label2->setText(
        ContactWebAddress(ProgDir + QStringLiteral("krvftp.txt"),
                          RegIni->ReadInteger(QStringLiteral("setup"), QStringLiteral("dealer"), 0)));
    // The panel takes the palette's Light colour as its background, and the address label reuses
    // that palette with blue text, so both stay the same shade.
    QPalette light = Panel1->palette();
    light.setColor(QPalette::Window, light.color(QPalette::Light));
    Panel1->setPalette(light);
    QPalette blue = light;
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label2->setPalette(blue);
    Label1->setText(QStringLiteral("release") + QStringLiteral(" : ") +
                    QLocale::system().toString(BuildDate(), QLocale::ShortFormat));
    Label6->setText(QStringLiteral("id ") + QStringLiteral("371"));
    repaint();
}

bool Tkrvlabel::FormCloseQuery() const
{
    return !Timer1->isActive();
}

void Tkrvlabel::FormClose()
{
    Timer1->stop();
    if (krvlabel == this)
        krvlabel = nullptr;
}

void Tkrvlabel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void Tkrvlabel::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
