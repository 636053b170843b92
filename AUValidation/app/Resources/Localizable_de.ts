<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>The component list was not cleared: neither a copy of it nor your choices could be kept.</source>
        <translation>Die Komponentenliste wurde nicht geleert: Weder eine Kopie von ihr noch Ihre Einstellungen konnten aufbewahrt werden.</translation>
    </message>
    <message>
        <source>Waiting for Kalto to finish saving…</source>
        <translation>Warten, bis Kalto das Sichern beendet hat…</translation>
    </message>
    <message>
        <source>Kalto&apos;s component list is larger than %1 MiB, too large to be read. It was left as it is.</source>
        <translation>Kaltos Komponentenliste ist größer als %1 MiB und zu groß, um gelesen zu werden. Sie bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Kalto changed the component list while this window was open.</source>
        <translation>Kalto hat die Komponentenliste geändert, während dieses Fenster offen war.</translation>
    </message>
    <message>
        <source>Reload takes Kalto&apos;s list and applies your unsaved ticks to it again. Replace saves your list over Kalto&apos;s.</source>
        <translation>„Neu laden“ übernimmt Kaltos Liste und setzt Ihre nicht gesicherten Häkchen darin erneut. „Ersetzen“ sichert Ihre Liste über die von Kalto.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>A save that was cut short has been completed: the component list is the one it saved.</source>
        <translation>Eine abgebrochene Sicherung wurde abgeschlossen: Die Komponentenliste ist die, die sie gesichert hat.</translation>
    </message>
    <message>
        <source>A save that was cut short has been undone: the component list is the one from before it.</source>
        <translation>Eine abgebrochene Sicherung wurde rückgängig gemacht: Die Komponentenliste ist die von davor.</translation>
    </message>
    <message>
        <source>eKaltoCrashed</source>
        <translation>Beim Scan des Hosts abgestürzt</translation>
    </message>
    <message>
        <source>eTesmoCrashed</source>
        <translation>Bei der Validierung abgestürzt</translation>
    </message>
    <message>
        <source>eTesmoFailed</source>
        <translation>Validierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>eTesmoError</source>
        <translation>Nicht validiert</translation>
    </message>
    <message>
        <source>eTesmoSuccessFull</source>
        <translation>Validierung bestanden</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Neu prüfen</translation>
    </message>
    <message>
        <source>Not Available</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>NotInstalled</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Internal data format error!</source>
        <translation>Interner Fehler im Datenformat!</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Möchten Sie Ihre Änderungen sichern?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Don't Save</source>
        <translation>Nicht sichern</translation>
    </message>
    <message>
        <source>The changes could not be saved.</source>
        <translation>Die Änderungen konnten nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Kalto's list cannot be written back as it is, so the changes cannot be saved.</source>
        <translation>Kaltos Liste lässt sich so, wie sie ist, nicht zurückschreiben; die Änderungen können nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Leave Without Saving starts Kalto with its list as it is on disk; your changes are lost. Cancel returns to the window with them.</source>
        <translation>„Ohne Sichern beenden“ startet Kalto mit seiner Liste, wie sie auf der Platte steht; Ihre Änderungen gehen verloren. „Abbrechen“ kehrt mit ihnen zum Fenster zurück.</translation>
    </message>
    <message>
        <source>Leave Without Saving</source>
        <translation>Ohne Sichern beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The validation was stopped.</source>
        <translation>Die Validierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Not validated: the validation was stopped.</source>
        <translation>Nicht validiert: Die Validierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Not validated: the component is not installed.</source>
        <translation>Nicht validiert: Die Komponente ist nicht installiert.</translation>
    </message>
    <message>
        <source>This result comes from Kalto&apos;s scan. Rescan the component to see why.</source>
        <translation>Dieses Ergebnis stammt aus dem Scan von Kalto. Prüfen Sie die Komponente neu, um den Grund zu sehen.</translation>
    </message>
    <message>
        <source>Double-click the row to see the whole report.</source>
        <translation>Doppelklicken Sie auf die Zeile, um den ganzen Bericht zu sehen.</translation>
    </message>
    <message>
        <source>The last validation reported no failures.</source>
        <translation>Die letzte Validierung meldete keine Fehler.</translation>
    </message>
    <message>
        <source>Failures in the last validation:</source>
        <translation>Fehler der letzten Validierung:</translation>
    </message>
    <message>
        <source>No report in this session: this result comes from Kalto&apos;s scan.</source>
        <translation>Kein Bericht in dieser Sitzung: Dieses Ergebnis stammt aus dem Scan von Kalto.</translation>
    </message>
    <message>
        <source>%1 components · %2 on · %3 failed · %4 crashed · %5 not installed</source>
        <translation>%1 Komponenten · %2 an · %3 fehlgeschlagen · %4 abgestürzt · %5 nicht installiert</translation>
    </message>
    <message>
        <source>The component list was cleared because its checksum did not match. Kalto will scan every component again when it starts.</source>
        <translation>Die Komponentenliste wurde geleert, weil ihre Prüfsumme nicht stimmte. Kalto prüft beim nächsten Start alle Komponenten neu.</translation>
    </message>
    <message>
        <source>%1 component · %2 on · %3 failed · %4 crashed · %5 not installed</source>
        <translation>%1 Komponente · %2 an · %3 fehlgeschlagen · %4 abgestürzt · %5 nicht installiert</translation>
    </message>
    <message>
        <source>Kalto rescanned your components. Before, you had switched off %1 of them.</source>
        <translation>Kalto hat Ihre Komponenten neu geprüft. Vorher hatten Sie %1 davon ausgeschaltet.</translation>
    </message>
    <message>
        <source>There are no earlier choices to restore.</source>
        <translation>Es gibt keine früheren Einstellungen zum Wiederherstellen.</translation>
    </message>
    <message>
        <source>These components were switched off before but are not in the list now:</source>
        <translation>Diese Komponenten waren vorher ausgeschaltet, stehen aber jetzt nicht in der Liste:</translation>
    </message>
    <message>
        <source>Validating %1…</source>
        <translation>%1 wird validiert …</translation>
    </message>
    <message>
        <source>The validation was stopped after %1 seconds without output.</source>
        <translation>Die Validierung wurde nach %1 Sekunden ohne Ausgabe gestoppt.</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation>%1 gestoppt</translation>
    </message>
    <message>
        <source>%1 timed out</source>
        <translation>%1 mit Zeitüberschreitung</translation>
    </message>
    <message>
        <source>%1 installed component is not in Kalto's list yet</source>
        <translation>%1 installierte Komponente steht noch nicht in Kaltos Liste</translation>
    </message>
    <message>
        <source>%1 installed components are not in Kalto's list yet</source>
        <translation>%1 installierte Komponenten stehen noch nicht in Kaltos Liste</translation>
    </message>
    <message>
        <source>Installed version %1, scanned as %2</source>
        <translation>Installierte Version %1, gescannt als %2</translation>
    </message>
    <message>
        <source>%1 updated</source>
        <translation>%1 aktualisiert</translation>
    </message>
    <message>
        <source>Export List</source>
        <translation>Liste exportieren</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source>The list could not be exported.</source>
        <translation>Die Liste konnte nicht exportiert werden.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Installed Version</source>
        <translation>Installierte Version</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Result Code</source>
        <translation>Ergebniscode</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installiert</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Failures</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Switched Off Why</source>
        <translation>Abgeschaltet wegen</translation>
    </message>
    <message>
        <source>Switched Off When</source>
        <translation>Abgeschaltet am</translation>
    </message>
    <message>
        <source>Changed Since</source>
        <translation>Seitdem geändert</translation>
    </message>
    <message>
        <source>Unknown result (%1)</source>
        <translation>Unbekanntes Ergebnis (%1)</translation>
    </message>
    <message>
        <source>This component is not installed, so it cannot be validated. Install it again, or untick it.</source>
        <translation>Diese Komponente ist nicht installiert und kann daher nicht validiert werden. Installieren Sie sie erneut oder wählen Sie sie ab.</translation>
    </message>
    <message>
        <source>%1 shown</source>
        <translation>%1 angezeigt</translation>
    </message>
    <message>
        <source>No component matches the filter</source>
        <translation>Keine Komponente passt zum Filter</translation>
    </message>
    <message>
        <source>Select the components to rescan first.</source>
        <translation>Wählen Sie zuerst die Komponenten aus, die neu geprüft werden sollen.</translation>
    </message>
    <message>
        <source>None of the selected components is installed: there is nothing to validate.</source>
        <translation>Keine der ausgewählten Komponenten ist installiert: Es gibt nichts zu validieren.</translation>
    </message>
    <message>
        <source>%1 is not installed: there is nothing to validate.</source>
        <translation>%1 ist nicht installiert: Es gibt nichts zu validieren.</translation>
    </message>
    <message>
        <source>%1 selected components</source>
        <translation>%1 ausgewählte Komponenten</translation>
    </message>
    <message>
        <source>%1 of %2 validated: %3 passed, %4 failed or crashed</source>
        <translation>%1 von %2 validiert: %3 bestanden, %4 fehlgeschlagen oder abgestürzt</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Validation Log</source>
        <translation>Validierungsprotokoll</translation>
    </message>
    <message>
        <source>Validation Log – %1</source>
        <translation>Validierungsprotokoll – %1</translation>
    </message>
    <message>
        <source>Save the Validation Log</source>
        <translation>Validierungsprotokoll sichern</translation>
    </message>
    <message>
        <source>The report could not be saved.</source>
        <translation>Der Bericht konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>crashed</source>
        <translation>abgestürzt</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>Switched off on %1: %2</source>
        <translation>Am %1 abgeschaltet: %2</translation>
    </message>
    <message>
        <source>Switched off on %1: %2 — %3</source>
        <translation>Am %1 abgeschaltet: %2 — %3</translation>
    </message>
    <message>
        <source>Validated on %1 at %2 (%3 s)</source>
        <translation>Validiert am %1 um %2 (%3 s)</translation>
    </message>
    <message>
        <source>Another AU Validation window is open on the same component list. What one saves, the other notices before it saves.</source>
        <translation>Ein weiteres AU-Validation-Fenster ist für dieselbe Komponentenliste geöffnet. Was eines sichert, bemerkt das andere, bevor es selbst sichert.</translation>
    </message>
    <message>
        <source>Another AU Validation window saved the component list while this window was open.</source>
        <translation>Ein anderes AU-Validation-Fenster hat die Komponentenliste gesichert, während dieses Fenster offen war.</translation>
    </message>
    <message>
        <source>Component List Changed</source>
        <translation>Komponentenliste geändert</translation>
    </message>
    <message>
        <source>Components Not in the List</source>
        <translation>Komponenten nicht in der Liste</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Nicht mehr fragen</translation>
    </message>
    <message>
        <source>Kalto</source>
        <translation>Kalto</translation>
    </message>
    <message>
        <source>Kalto could not be started.</source>
        <translation>Kalto konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Kalto keeps the list of your Audio Unit components, with whether each one passed its validation, in %1. It writes the list when it scans the components.</source>
        <translation>Kalto führt die Liste Ihrer Audio-Unit-Komponenten, mit dem Ergebnis der Prüfung jeder einzelnen, in %1. Es schreibt die Liste, wenn es die Komponenten scannt.</translation>
    </message>
    <message>
        <source>No component failed, crashed or is missing.</source>
        <translation>Keine Komponente ist fehlgeschlagen, abgestürzt oder fehlt.</translation>
    </message>
    <message>
        <source>No component has changed since Kalto&apos;s scan.</source>
        <translation>Seit Kaltos Scan hat sich keine Komponente geändert.</translation>
    </message>
    <message>
        <source>No file manager answered.</source>
        <translation>Kein Dateimanager hat geantwortet.</translation>
    </message>
    <message>
        <source>Press OK to start Kalto: it scans your components and writes the list. Open this window again afterwards to switch components off.</source>
        <translation>Drücken Sie OK, um Kalto zu starten: Es scannt Ihre Komponenten und schreibt die Liste. Öffnen Sie dieses Fenster danach wieder, um Komponenten auszuschalten.</translation>
    </message>
    <message>
        <source>Rescan All</source>
        <translation>Alle neu prüfen</translation>
    </message>
    <message>
        <source>Rescan every component and switch the %1 that are off on again?</source>
        <translation>Alle Komponenten neu prüfen und die %1 ausgeschalteten wieder einschalten?</translation>
    </message>
    <message>
        <source>Rescan every component and switch the one that is off on again?</source>
        <translation>Alle Komponenten neu prüfen und die eine ausgeschaltete wieder einschalten?</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>The component list is empty. Kalto scans every component again when it starts: press OK to start it.</source>
        <translation>Die Komponentenliste ist leer. Kalto scannt beim Start alle Komponenten neu: Drücken Sie OK, um es zu starten.</translation>
    </message>
    <message>
        <source>The list is cleared and saved, and Kalto scans every component when it starts. After its scan this window offers to switch them off again.</source>
        <translation>Die Liste wird geleert und gesichert, und Kalto scannt beim Start alle Komponenten. Nach seinem Scan bietet dieses Fenster an, sie wieder auszuschalten.</translation>
    </message>
    <message>
        <source>There is no component list yet.</source>
        <translation>Es gibt noch keine Komponentenliste.</translation>
    </message>
    <message>
        <source>This result comes from Kalto&apos;s scan.</source>
        <translation>Dieses Ergebnis stammt aus Kaltos Scan.</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Ungesicherte Änderungen</translation>
    </message>
    <message>
        <source>You stopped it, so the component&apos;s result is unchanged.</source>
        <translation>Sie haben sie abgebrochen; das Ergebnis der Komponente bleibt unverändert.</translation>
    </message>
    <message>
        <source>Validating %1 components…</source>
        <translation>%1 Komponenten werden validiert …</translation>
    </message>
    <message>
        <source>%1 running · %2 of %3 done</source>
        <translation>%1 laufen · %2 von %3 fertig</translation>
    </message>
    <message>
        <source>%1 – running %2, silent %3</source>
        <translation>%1 – läuft %2, still seit %3</translation>
    </message>
    <message>
        <source>1 switched-off component has changed since it failed.</source>
        <translation>1 abgeschaltete Komponente hat sich geändert, seit sie fehlschlug.</translation>
    </message>
    <message>
        <source>%1 switched-off components have changed since they failed.</source>
        <translation>%1 abgeschaltete Komponenten haben sich geändert, seit sie fehlschlugen.</translation>
    </message>
    <message>
        <source>1 switched-off component passed its validation.</source>
        <translation>1 abgeschaltete Komponente hat ihre Validierung bestanden.</translation>
    </message>
    <message>
        <source>%1 switched-off components passed their validation.</source>
        <translation>%1 abgeschaltete Komponenten haben ihre Validierung bestanden.</translation>
    </message>
    <message>
        <source>This component has not been validated by this utility yet.</source>
        <translation>Diese Komponente wurde von diesem Programm noch nicht validiert.</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>Verlauf von %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Put the cleared list back</source>
        <translation>Die geleerte Liste zurücklegen</translation>
    </message>
    <message>
        <source>Make the list as it was before it was cleared the window&apos;s list again, and save it</source>
        <translation>Die Liste, wie sie vor dem Leeren war, wieder zur Liste des Fensters machen und sichern</translation>
    </message>
    <message>
        <source>AU Validation</source>
        <translation>AU-Validierung</translation>
    </message>
    <message>
        <source>Name,Manufacturer,On,Version,Rescan,Validation</source>
        <extracomment>One title per column, separated by commas, in the order of columnIdentifiers; the fifth heads the Rescan buttons</extracomment>
        <translation>Name,Hersteller,An,Version,Neu prüfen,Validierung</translation>
    </message>
    <message>
        <source>Filter by name, manufacturer, version or result</source>
        <translation>Nach Name, Hersteller, Version oder Ergebnis filtern</translation>
    </message>
    <message>
        <source>Show only failed, crashed and not installed components</source>
        <translation>Nur fehlgeschlagene, abgestürzte und nicht installierte Komponenten zeigen</translation>
    </message>
    <message>
        <source>Validate each selected component in turn</source>
        <translation>Jede ausgewählte Komponente der Reihe nach validieren</translation>
    </message>
    <message>
        <source>Untick every failed component, shown or hidden by the filter</source>
        <translation>Jede fehlgeschlagene Komponente abwählen, ob vom Filter gezeigt oder verborgen</translation>
    </message>
    <message>
        <source>Switch Them Off Again</source>
        <translation>Wieder ausschalten</translation>
    </message>
    <message>
        <source>Untick the components that were off before Kalto's last scan; nothing is saved until OK</source>
        <translation>Die Komponenten abwählen, die vor Kaltos letztem Scan aus waren; gespeichert wird erst mit OK</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Keep the list as Kalto scanned it; Restore Choices… in the table's menu offers the earlier choices again</source>
        <translation>Die Liste so lassen, wie Kalto sie gescannt hat; „Einstellungen wiederherstellen…“ im Menü der Tabelle bietet die früheren Einstellungen erneut an</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Show only components whose installed version is not the one Kalto scanned</source>
        <translation>Nur Komponenten zeigen, deren installierte Version nicht die von Kalto gescannte ist</translation>
    </message>
    <message>
        <source>&amp;Deselect Failed</source>
        <translation>&amp;Fehlerhafte abwählen</translation>
    </message>
    <message>
        <source>Rescan &amp;All</source>
        <translation>&amp;Alle neu prüfen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abb&amp;rechen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Problems only</source>
        <translation>Nur &amp;Probleme</translation>
    </message>
    <message>
        <source>Rescan &amp;Selected</source>
        <translation>A&amp;uswahl neu prüfen</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Komponenten</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>Pfad &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Export List…</source>
        <translation>Liste &amp;exportieren…</translation>
    </message>
    <message>
        <source>Clear the whole list, quit and let Kalto scan every component again; asks first when components are switched off</source>
        <translation>Die ganze Liste leeren, beenden und Kalto alle Komponenten neu scannen lassen; fragt erst, wenn Komponenten ausgeschaltet sind</translation>
    </message>
    <message>
        <source>Restore C&amp;hoices…</source>
        <translation>Einstellungen &amp;wiederherstellen…</translation>
    </message>
    <message>
        <source>Show &amp;Last Report</source>
        <translation>&amp;Letzten Bericht zeigen</translation>
    </message>
    <message>
        <source>Show in &amp;Folder</source>
        <translation>Im &amp;Ordner zeigen</translation>
    </message>
    <message>
        <source>Validate Them</source>
        <translation>Validieren</translation>
    </message>
    <message>
        <source>Validate the switched-off components whose bundles changed since they failed; nothing is switched on</source>
        <translation>Die abgeschalteten Komponenten validieren, deren Bundles sich seit dem Fehlschlag geändert haben; nichts wird eingeschaltet</translation>
    </message>
    <message>
        <source>Switch Them On</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Tick the components that passed; nothing is saved until OK</source>
        <translation>Die Komponenten ankreuzen, die bestanden haben; gesichert wird erst mit OK</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>His&amp;tory…</source>
        <translation>&amp;Verlauf…</translation>
    </message>
</context>
<context>
    <name>ValidationLog</name>
    <message>
        <source>Validation Log</source>
        <translation>Validierungsprotokoll</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the whole report</source>
        <translation>Den ganzen Bericht kopieren</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>&amp;Sichern …</translation>
    </message>
    <message>
        <source>Save the report as a text file</source>
        <translation>Den Bericht als Textdatei sichern</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>Sch&amp;ließen</translation>
    </message>
</context>
<context>
    <name>WaitWindow</name>
    <message>
        <source>Validating</source>
        <translation>Validierung läuft</translation>
    </message>
    <message>
        <source>Validating the Audio Unit, please wait...</source>
        <translation>Die Audio Unit wird validiert, bitte warten …</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Stop after </source>
        <translation>Stoppen nach </translation>
    </message>
    <message>
        <source> s without output</source>
        <translation> s ohne Ausgabe</translation>
    </message>
    <message>
        <source>Never stop for silence</source>
        <translation>Bei Stille nie stoppen</translation>
    </message>
    <message>
        <source>Seconds without output before the validation is stopped</source>
        <translation>Sekunden ohne Ausgabe, bevor die Validierung gestoppt wird</translation>
    </message>
    <message>
        <source>Validation progress</source>
        <translation>Fortschritt der Prüfung</translation>
    </message>
    <message>
        <source>Running validations</source>
        <translation>Laufende Validierungen</translation>
    </message>
</context>
<context>
    <name>AlertSheet</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1: a window layout (*.ui) in this folder cannot be read</source>
        <translation>%1: Eine Fensterbeschreibung (*.ui) in diesem Ordner lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>%1: no window layouts (*.ui) in this folder</source>
        <translation>%1: Keine Fensterbeschreibungen (*.ui) in diesem Ordner</translation>
    </message>
    <message>
        <source>%1: the main window&apos;s layout is missing from this folder</source>
        <translation>%1: Die Beschreibung des Hauptfensters fehlt in diesem Ordner</translation>
    </message>
    <message>
        <source>The window cannot be opened.</source>
        <translation>Das Fenster lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <source>no application bundle, so no window layouts to load</source>
        <translation>Kein Programmpaket, also keine Fensterbeschreibungen zum Laden</translation>
    </message>
</context>
</TS>
