<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Localizable</name>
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
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>AU Validation</source>
        <translation>AU-Validierung</translation>
    </message>
    <message>
        <source>Name,Manufacturer,On,Version,,Validation</source>
        <extracomment>One title per column, separated by commas, in the order of columnIdentifiers; the fifth (Rescan buttons) has none</extracomment>
        <translation>Name,Hersteller,An,Version,,Validierung</translation>
    </message>
    <message>
        <source>Deselect Failed</source>
        <translation>Fehlerhafte abwählen</translation>
    </message>
    <message>
        <source>Rescan All</source>
        <translation>Alle neu prüfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ValidationLog</name>
    <message>
        <source>Validation Log</source>
        <translation>Validierungsprotokoll</translation>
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
</context>
<context>
    <name>AlertSheet</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
