// A valid Qt plug-in that is not an effect: it loads, but offers no
// EffectInterface.
#include <QObject>
#include <QtPlugin>

class ForeignPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qlx.Plugin.SomethingElse")
};

#include "ForeignPlugin.moc"
