#pragma once

#include "rules/FolderHistory.h"
#include "rules/Place.h"
#include "rules/TypedName.h"
#include "vcl/explorer/model/FolderModel.h"
#include "vcl/explorer/model/FolderWatcher.h"
#include "vcl/explorer/model/PathQuery.h"
#include "vcl/explorer/model/PlacesReader.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QAbstractItemView;
class QCompleter;
class QLineEdit;
class QListWidgetItem;
class QStringListModel;
class QTimer;
class FolderFilter;

namespace Ui {
class ExplorerDialog;
}

// The program's own Open dialog, in the Explorer style its users know: the
// folder shown and the way to it in "Cerca in:", the places at its side, the
// files as a list or with their details, the name box, Open and Cancel.
//
// Nothing here waits for the file system: folders are read and watched on
// worker threads (FolderModel), and whatever the window must know of a path
// the user typed or a place it lists is asked on helper threads
// (PathQuery, PlacesReader), the dialog going on meanwhile. A folder that
// does not answer is said not to, and the user can go elsewhere, type a name
// or cancel. The dialog keeps no settings: what the user changes (size, view,
// columns, order, hidden files) lasts while the dialog does.
class ExplorerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExplorerDialog(QWidget* parent = nullptr);
    ~ExplorerDialog() override;

    // Asked about a chosen path before the dialog closes on it: false keeps
    // the dialog open for another choice.
    void setConfirmation(std::function<bool(const QString&)> confirm);

    // Shows the folder of the last path chosen, its name in the name box;
    // the home folder where there is none yet. The places are read again.
    void startFrom(const QString& last);

    // The path chosen, once the dialog has closed on one. A name that is not
    // UTF-8 comes with each of its stray bytes as a lone surrogate
    // (pathTextOf()).
    QString chosenPath() const { return m_chosen; }
    // The folder shown, as a path text.
    QString folder() const { return m_folder; }

    FolderModel* folderModel() const { return m_model; }
    // The path of a row of the view shown, as chosenPath() would give it.
    QString pathOfRow(const QModelIndex& index) const;
    QLineEdit* nameBox() const;
    QAbstractItemView* shownView() const;

public slots:
    void openClick();
    void goBack();
    void goForward();
    void goUp();
    void refresh();
    void showList();
    void showDetails();
    void lookInChosen(int index);
    void placeChosen(QListWidgetItem* item);
    void rowActivated(const QModelIndex& index);
    void nameEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    enum class Remember { InHistory, NotInHistory };
    void translateTexts();
    void setUpViews();
    void setUpKeys();
    void goTo(const QString& folder, Remember remember = Remember::InHistory);
    void fillLookIn();
    void updateButtons();
    void showState(const QString& text);
    void actOnRow(const QModelIndex& index);
    using Answered = std::function<void(const std::optional<PathAnswer>&)>;
    void ask(const QString& path, Answered answered);
    void actOnTyped(const TypedName& typed);
    void pathAnswered(const QStringList& paths,
                      const std::vector<std::optional<PathAnswer>>& answers);
    void choose(const QString& path);
    void readFolder();
    void followChanges();
    void setFilter(const QString& pattern);
    void placesRead(const QList<Place>& places);
    void placeState(const QString& path, PlacesReader::State state);
    void rowChanged(const QModelIndex& current);
    QModelIndex sourceIndex(const QModelIndex& index) const;

    std::unique_ptr<Ui::ExplorerDialog> ui;
    FolderModel* m_model;
    FolderFilter* m_filter;
    QStringListModel* m_completions;
    QCompleter* m_completer;
    FolderWatcher* m_watcher;
    QTimer* m_readAnyway;     // reads a folder whose watch is not in place in time
    bool m_placesDue = false; // the places to read with the folder
    PathQuery* m_query;
    PlacesReader* m_places;
    FolderHistory m_history;
    std::function<bool(const QString&)> m_confirm;
    Answered m_answered; // what to do with the answer asked for
    QString m_folder;    // the folder shown, as a path text
    QString m_home;      // the home folder, as a path text
    QString m_chosen;    // the path chosen
    QString m_pattern;   // the filter typed, if any
    QList<Place> m_placeList;
    QSet<QString> m_missingPlaces; // places whose folder is not there
    // What the watch told while the folder was still read, applied once it
    // is: a name told new before its batch came would be listed twice.
    struct Change
    {
        QList<QByteArray> removed;
        QList<FolderEntry> changed;
    };
    QList<Change> m_changesMeanwhile;
    // The name the list put in the name box, as the folder gave it; taken
    // for the entry it names while the name box still shows it.
    QByteArray m_rowName;
    QString m_rowText;
};
