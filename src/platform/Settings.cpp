#include "platform/Settings.h"

#include "common/FileHelpers.h"
#include "common/Rounding.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <cmath>

namespace quorvel {

namespace {
const QString kApp = QStringLiteral("Quorvel");
const QString kSection = QStringLiteral("Opções");

// A number as the settings and the Options box accept it: trimmed, C locale, finite.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

SettingsStore::SettingsStore()
{
    if (filesFit())
        settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
}

SettingsStore::~SettingsStore() = default;

namespace {
struct Unfit {
    QString name; // the file, or the lock beside it
    QString why;
};

// Why a settings file at path (or the lock QSettings takes beside it) must be left alone.
// QSettings opens whatever stands under the name: a pipe would block, and a save replaces a device
// or writes through a link to one. A link to a regular file is used through the link.
std::optional<Unfit> unfit(const QString &path)
{
    for (const QString &name : {path, path + QStringLiteral(".lock")}) {
        if (!isSaveTarget(name))
            return Unfit{name, QStringLiteral("is not a regular file (a folder, a pipe, a socket or a device)")};
    }
    if (QFileInfo(path).size() > SettingsStore::kMaxFileBytes)
        return Unfit{path, QStringLiteral("is larger than %1 bytes (1 MiB)").arg(SettingsStore::kMaxFileBytes)};
    return std::nullopt;
}
} // namespace

// Why the settings file at path must be left alone, in words; empty when it may be used.
QString SettingsStore::fileProblem(const QString &path)
{
    const auto problem = unfit(path);
    if (!problem)
        return QString();
    return QStringLiteral("The settings file %1 %2, so Quorvel neither reads nor changes it: this run uses the "
                          "default settings.")
        .arg(QDir::toNativeSeparators(problem->name), problem->why);
}

void keepDialogSettingsSafe()
{
    static std::unique_ptr<QTemporaryDir> own; // the dialogs' own folder, once the user's files are unfit
    if (own)
        return;
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (std::none_of(folders.begin(), folders.end(),
                     [](const QString &folder) { return unfit(folder + QStringLiteral("/QtProject.conf")).has_value(); }))
        return;
    settingsStore(); // the program's own settings keep their files: made before the paths move
    own = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, own->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, own->filePath(QStringLiteral("system")));
}

// The files QSettings reads, the user's and the system's, are checked before every read: QSettings
// reads a file whole whatever its size or kind. A file that fails ends their use for this run,
// keeping what was read so far.
bool SettingsStore::filesFit()
{
    if (!problem_.isEmpty())
        return false;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        for (const QString &name : {kApp + u'/' + kApp + QStringLiteral(".conf"), kApp + QStringLiteral(".conf")}) {
            problem_ = fileProblem(folder + u'/' + name);
            if (problem_.isEmpty())
                continue;
            if (settings_) {
                settings_->beginGroup(kSection);
                for (const QString &key : settings_->childKeys())
                    memory_.insert(key, settings_->value(key).toString());
                settings_.reset(); // every change was written at once: nothing is pending
            }
            return false;
        }
    }
    return true;
}

QString SettingsStore::GetSetting(const QString &key, const QString &defaultValue) const
{
    if (!settings_)
        return memory_.value(key, defaultValue);
    return settings_->value(kSection + u'/' + key, defaultValue).toString();
}

void SettingsStore::SaveSetting(const QString &key, const QString &value)
{
    if (settings_ && filesFit()) {
        settings_->setValue(kSection + u'/' + key, value);
        settings_->sync();
    } else {
        memory_.insert(key, value);
    }
}

void SettingsStore::sync()
{
    if (settings_ && filesFit())
        settings_->sync();
}

SettingsStore &settingsStore()
{
    static SettingsStore store;
    return store;
}

std::optional<bool> parseSettingBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = parseNumber(t))
        return *number != 0.0;
    return std::nullopt;
}

QString settingBoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<std::int16_t> parseRoundTimer(const QString &text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    const auto whole = toInt16(*number);
    if (!whole || *whole < 0 || *whole > 999)
        return std::nullopt;
    return whole;
}

ProgramSettings &programSettings()
{
    static ProgramSettings settings;
    return settings;
}

ProgramSettings readProgramSettings(const SettingsStore &store)
{
    ProgramSettings s;
    auto readBool = [&store](const char *key, bool fallback) {
        return parseSettingBool(store.GetSetting(QLatin1String(key))).value_or(fallback);
    };
    s.bAutoCheck = readBool("AutoCheck", s.bAutoCheck);
    s.bMapDefault = readBool("MapDefault", s.bMapDefault);
    s.bShowAnimations = readBool("ShowAnimations", s.bShowAnimations);
    s.bRecordSound = readBool("RecordSound", s.bRecordSound);
    s.iRoundTimer = parseRoundTimer(store.GetSetting(QStringLiteral("RoundTimer"))).value_or(kDefaultRoundTimer);
    s.bDicas = readBool("Dicas", s.bDicas);
    return s;
}

void writeOptions(SettingsStore &store, const ProgramSettings &s)
{
    store.SaveSetting(QStringLiteral("AutoCheck"), settingBoolText(s.bAutoCheck));
    store.SaveSetting(QStringLiteral("MapDefault"), settingBoolText(s.bMapDefault));
    store.SaveSetting(QStringLiteral("ShowAnimations"), settingBoolText(s.bShowAnimations));
    store.SaveSetting(QStringLiteral("RecordSound"), settingBoolText(s.bRecordSound));
    store.SaveSetting(QStringLiteral("RoundTimer"), QString::number(s.iRoundTimer));
}

void writeDicas(SettingsStore &store, bool on)
{
    store.SaveSetting(QStringLiteral("Dicas"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeRecordSound(SettingsStore &store, bool on)
{
    store.SaveSetting(QStringLiteral("RecordSound"), settingBoolText(on));
}

bool takeFirstRun(SettingsStore &store)
{
    const auto vez = parseNumber(store.GetSetting(QStringLiteral("Vez"), QStringLiteral("0")));
    // Only a stored 0 (or nothing) is a first run: an edited, unreadable value must not bring
    // the welcome back on every start.
    const bool first = vez ? toInt16(*vez).value_or(1) == 0 : false;
    if (first)
        store.SaveSetting(QStringLiteral("Vez"), QStringLiteral("1"));
    return first;
}

bool needsFileAssociation(const SettingsStore &store)
{
    const auto value = parseNumber(store.GetSetting(QStringLiteral("Associado"), QStringLiteral("0")));
    return !value || *value < 3;
}

void markFileAssociated(SettingsStore &store) { store.SaveSetting(QStringLiteral("Associado"), QStringLiteral("3")); }

} // namespace quorvel
