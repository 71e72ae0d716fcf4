#include "test_screen.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>

#include <qpa/qplatformnativeinterface.h>

bool SetTestScreenSize(const QSize &size)
{
    // The offscreen platform takes its screens from a configuration it hands out and takes back through its
    // native interface: the first screen's size is changed there and the whole set given back.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native || QGuiApplication::platformName() != QLatin1String("offscreen"))
        return false;
    using TGet = QJsonObject (*)(QPlatformNativeInterface *);
    using TSet = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    auto get = reinterpret_cast<TGet>(native->nativeResourceForIntegration("configuration"));
    auto set = reinterpret_cast<TSet>(native->nativeResourceForIntegration("setConfiguration"));
    if (!get || !set)
        return false;
    QJsonObject configuration = get(native);
    QJsonArray screens = configuration.value(QLatin1String("screens")).toArray();
    if (screens.isEmpty())
        return false;
    QJsonObject first = screens.at(0).toObject();
    first.insert(QLatin1String("width"), size.width());
    first.insert(QLatin1String("height"), size.height());
    screens.replace(0, first);
    configuration.insert(QLatin1String("screens"), screens);
    set(configuration, native);
    // The platform tells the application of the new size through its event queue.
    QCoreApplication::processEvents();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().size() == size && screen->availableGeometry().size() == size;
}
