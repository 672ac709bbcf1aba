#pragma once
// The per-user settings store (QSettings, application "Quorvel", section "Opções"), every
// value a text, and the program-wide switches read from it.
//
// Tests point XDG_CONFIG_HOME at a temporary folder before the first store is made.

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

namespace quorvel {

class SettingsStore {
public:
    // A settings file holds a few short lines; one larger than this is damaged, and reading
    // it would cost seconds and gigabytes (or end the program). It is neither read nor written,
    // nor is one that is not a regular file: the store keeps its values in memory for this run.
    static constexpr qint64 kMaxFileBytes = 1 << 20;

    SettingsStore();
    ~SettingsStore();
    Q_DISABLE_COPY(SettingsStore)

    QString GetSetting(const QString &key, const QString &defaultValue = QString()) const;
    void SaveSetting(const QString &key, const QString &value);
    // Writes pending changes and reads what other processes wrote.
    void sync();
    // Why the settings files are not used, for the user; empty while they are.
    const QString &problem() const { return problem_; }

private:
    static QString fileProblem(const QString &path);
    bool filesFit();

    std::unique_ptr<QSettings> settings_; // null once a file is not fit to use
    QHash<QString, QString> memory_;      // the values from then on
    QString problem_;
};

// The program-wide store.
SettingsStore &settingsStore();

// Qt's file dialogs read and write their own settings (QtProject.conf, in the user's and the
// system's configuration folders) each time one opens and closes. Called before a dialog opens:
// once such a file, or the lock beside it, is unfit as the program's own settings would be (not a
// regular file, or over 1 MiB), the dialogs keep their settings in a private folder for the rest
// of the run, and the file is neither read nor written. The program's own settings stay put.
void keepDialogSettingsSafe();

// Stored boolean text: "True"/"False" (any letter case) or a number (0 false, else true);
// nullopt for anything else.
std::optional<bool> parseSettingBool(const QString &text);
// The text a boolean is stored as: "True" or "False".
QString settingBoolText(bool value);
// A round timer typed or stored as text: a number (sign, decimals, exponent and surrounding
// blanks allowed) rounded half to even, accepted from 0 to 999; nullopt otherwise.
std::optional<std::int16_t> parseRoundTimer(const QString &text);

inline constexpr std::int16_t kDefaultRoundTimer = 105;

// The switches read at start-up and changed by the Options dialog.
struct ProgramSettings {
    bool bAutoCheck = true;
    bool bMapDefault = false;
    bool bShowAnimations = true;
    bool bRecordSound = false;
    std::int16_t iRoundTimer = kDefaultRoundTimer;
    bool bDicas = true;
};

// The program-wide switches.
ProgramSettings &programSettings();

// Reads the six switches; a missing or unreadable value gives its default.
ProgramSettings readProgramSettings(const SettingsStore &store);
// What Options OK writes: "AutoCheck", "MapDefault", "ShowAnimations", "RecordSound" as
// True/False and "RoundTimer" as the accepted whole number.
void writeOptions(SettingsStore &store, const ProgramSettings &settings);
// "Dicas" as "1" or "0".
void writeDicas(SettingsStore &store, bool on);
void writeRecordSound(SettingsStore &store, bool on);

// "Vez": true on the first run, and marks the run as done ("1") so the next one is not.
bool takeFirstRun(SettingsStore &store);
// "Associado": the file type still needs registering (stored value below 3 or unreadable).
bool needsFileAssociation(const SettingsStore &store);
// Stores "3".
void markFileAssociated(SettingsStore &store);

} // namespace quorvel
