<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>eKaltoCrashed</source>
        <translation>Crashed during the host's scan</translation>
    </message>
    <message>
        <source>eTesmoCrashed</source>
        <translation>Crashed during validation</translation>
    </message>
    <message>
        <source>eTesmoFailed</source>
        <translation>Failed validation</translation>
    </message>
    <message>
        <source>eTesmoError</source>
        <translation>Not validated</translation>
    </message>
    <message>
        <source>eTesmoSuccessFull</source>
        <translation>Passed validation</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Rescan</translation>
    </message>
    <message>
        <source>Not Available</source>
        <translation>Not available</translation>
    </message>
    <message>
        <source>NotInstalled</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Internal data format error!</source>
        <translation>Internal data format error!</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Do you want to save your changes?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Don't Save</source>
        <translation>Don't Save</translation>
    </message>
    <message>
        <source>The changes could not be saved.</source>
        <translation>The changes could not be saved.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>AU Validation</source>
        <translation>AU Validation</translation>
    </message>
    <message>
        <source>Name,Manufacturer,On,Version,,Validation</source>
        <extracomment>One title per column, separated by commas, in the order of columnIdentifiers; the fifth (Rescan buttons) has none</extracomment>
        <translation>Name,Manufacturer,On,Version,,Validation</translation>
    </message>
    <message>
        <source>Deselect Failed</source>
        <translation>Deselect Failed</translation>
    </message>
    <message>
        <source>Rescan All</source>
        <translation>Rescan All</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Validation Log</translation>
    </message>
</context>
<context>
    <name>WaitWindow</name>
    <message>
        <source>Validating</source>
        <translation>Validating</translation>
    </message>
    <message>
        <source>Validating the Audio Unit, please wait...</source>
        <translation>Validating the Audio Unit, please wait...</translation>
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
