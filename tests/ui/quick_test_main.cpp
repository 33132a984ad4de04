// Qt Quick Test entry shared by the QML tests: registers the fonts, makes a demo-mode
// store the Store singleton and lets the engine find the Tandrel module.
#include "demo_options.h"
#include "store/profile_store.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/theme/fonts.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        registerFonts();
        m_store = std::make_unique<ProfileStore>(demoOptions());
        StoreSingleton::setInstance(m_store.get());
        m_profiles = std::make_unique<SharedProfileList>(m_store.get());
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase()
    {
        m_profiles.reset();
        StoreSingleton::setInstance(nullptr);
        m_store.reset();
    }

private:
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<SharedProfileList> m_profiles;
};

QUICK_TEST_MAIN_WITH_SETUP(tandrel_qml, Setup)

#include "quick_test_main.moc"
