<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>The component list was not cleared: neither a copy of it nor your choices could be kept.</source>
        <translation>The component list was not cleared: neither a copy of it nor your choices could be kept.</translation>
    </message>
    <message>
        <source>Waiting for Kalto to finish saving…</source>
        <translation>Waiting for Kalto to finish saving…</translation>
    </message>
    <message>
        <source>Kalto&apos;s component list is larger than %1 MiB, too large to be read. It was left as it is.</source>
        <translation>Kalto&apos;s component list is larger than %1 MiB, too large to be read. It was left as it is.</translation>
    </message>
    <message>
        <source>Kalto changed the component list while this window was open.</source>
        <translation>Kalto changed the component list while this window was open.</translation>
    </message>
    <message>
        <source>Reload takes Kalto&apos;s list and applies your unsaved ticks to it again. Replace saves your list over Kalto&apos;s.</source>
        <translation>Reload takes Kalto&apos;s list and applies your unsaved ticks to it again. Replace saves your list over Kalto&apos;s.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>A save that was cut short has been completed: the component list is the one it saved.</source>
        <translation>A save that was cut short has been completed: the component list is the one it saved.</translation>
    </message>
    <message>
        <source>A save that was cut short has been undone: the component list is the one from before it.</source>
        <translation>A save that was cut short has been undone: the component list is the one from before it.</translation>
    </message>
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
        <source>Kalto's list cannot be written back as it is, so the changes cannot be saved.</source>
        <translation>Kalto's list cannot be written back as it is, so the changes cannot be saved.</translation>
    </message>
    <message>
        <source>Leave Without Saving starts Kalto with its list as it is on disk; your changes are lost. Cancel returns to the window with them.</source>
        <translation>Leave Without Saving starts Kalto with its list as it is on disk; your changes are lost. Cancel returns to the window with them.</translation>
    </message>
    <message>
        <source>Leave Without Saving</source>
        <translation>Leave Without Saving</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>The validation was stopped.</source>
        <translation>The validation was stopped.</translation>
    </message>
    <message>
        <source>Not validated: the validation was stopped.</source>
        <translation>Not validated: the validation was stopped.</translation>
    </message>
    <message>
        <source>Not validated: the component is not installed.</source>
        <translation>Not validated: the component is not installed.</translation>
    </message>
    <message>
        <source>This result comes from Kalto&apos;s scan. Rescan the component to see why.</source>
        <translation>This result comes from Kalto&apos;s scan. Rescan the component to see why.</translation>
    </message>
    <message>
        <source>Double-click the row to see the whole report.</source>
        <translation>Double-click the row to see the whole report.</translation>
    </message>
    <message>
        <source>The last validation reported no failures.</source>
        <translation>The last validation reported no failures.</translation>
    </message>
    <message>
        <source>Failures in the last validation:</source>
        <translation>Failures in the last validation:</translation>
    </message>
    <message>
        <source>No report in this session: this result comes from Kalto&apos;s scan.</source>
        <translation>No report in this session: this result comes from Kalto&apos;s scan.</translation>
    </message>
    <message>
        <source>%1 components · %2 on · %3 failed · %4 crashed · %5 not installed</source>
        <translation>%1 components · %2 on · %3 failed · %4 crashed · %5 not installed</translation>
    </message>
    <message>
        <source>The component list was cleared because its checksum did not match. Kalto will scan every component again when it starts.</source>
        <translation>The component list was cleared because its checksum did not match. Kalto will scan every component again when it starts.</translation>
    </message>
    <message>
        <source>%1 component · %2 on · %3 failed · %4 crashed · %5 not installed</source>
        <translation>%1 component · %2 on · %3 failed · %4 crashed · %5 not installed</translation>
    </message>
    <message>
        <source>Kalto rescanned your components. Before, you had switched off %1 of them.</source>
        <translation>Kalto rescanned your components. Before, you had switched off %1 of them.</translation>
    </message>
    <message>
        <source>There are no earlier choices to restore.</source>
        <translation>There are no earlier choices to restore.</translation>
    </message>
    <message>
        <source>These components were switched off before but are not in the list now:</source>
        <translation>These components were switched off before but are not in the list now:</translation>
    </message>
    <message>
        <source>Validating %1…</source>
        <translation>Validating %1…</translation>
    </message>
    <message>
        <source>The validation was stopped after %1 seconds without output.</source>
        <translation>The validation was stopped after %1 seconds without output.</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation>%1 stopped</translation>
    </message>
    <message>
        <source>%1 timed out</source>
        <translation>%1 timed out</translation>
    </message>
    <message>
        <source>%1 installed component is not in Kalto's list yet</source>
        <translation>%1 installed component is not in Kalto's list yet</translation>
    </message>
    <message>
        <source>%1 installed components are not in Kalto's list yet</source>
        <translation>%1 installed components are not in Kalto's list yet</translation>
    </message>
    <message>
        <source>Installed version %1, scanned as %2</source>
        <translation>Installed version %1, scanned as %2</translation>
    </message>
    <message>
        <source>%1 updated</source>
        <translation>%1 updated</translation>
    </message>
    <message>
        <source>Export List</source>
        <translation>Export List</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Components</translation>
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
        <translation>The list could not be exported.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Installed Version</source>
        <translation>Installed Version</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Result Code</source>
        <translation>Result Code</translation>
    </message>
    <message>
        <source>On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Failures</source>
        <translation>Failures</translation>
    </message>
    <message>
        <source>Switched Off Why</source>
        <translation>Switched Off Why</translation>
    </message>
    <message>
        <source>Switched Off When</source>
        <translation>Switched Off When</translation>
    </message>
    <message>
        <source>Changed Since</source>
        <translation>Changed Since</translation>
    </message>
    <message>
        <source>Unknown result (%1)</source>
        <translation>Unknown result (%1)</translation>
    </message>
    <message>
        <source>This component is not installed, so it cannot be validated. Install it again, or untick it.</source>
        <translation>This component is not installed, so it cannot be validated. Install it again, or untick it.</translation>
    </message>
    <message>
        <source>%1 shown</source>
        <translation>%1 shown</translation>
    </message>
    <message>
        <source>No component matches the filter</source>
        <translation>No component matches the filter</translation>
    </message>
    <message>
        <source>Select the components to rescan first.</source>
        <translation>Select the components to rescan first.</translation>
    </message>
    <message>
        <source>None of the selected components is installed: there is nothing to validate.</source>
        <translation>None of the selected components is installed: there is nothing to validate.</translation>
    </message>
    <message>
        <source>%1 is not installed: there is nothing to validate.</source>
        <translation>%1 is not installed: there is nothing to validate.</translation>
    </message>
    <message>
        <source>%1 selected components</source>
        <translation>%1 selected components</translation>
    </message>
    <message>
        <source>%1 of %2 validated: %3 passed, %4 failed or crashed</source>
        <translation>%1 of %2 validated: %3 passed, %4 failed or crashed</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Validation Log</source>
        <translation>Validation Log</translation>
    </message>
    <message>
        <source>Validation Log – %1</source>
        <translation>Validation Log – %1</translation>
    </message>
    <message>
        <source>Save the Validation Log</source>
        <translation>Save the Validation Log</translation>
    </message>
    <message>
        <source>The report could not be saved.</source>
        <translation>The report could not be saved.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>January</source>
        <translation>January</translation>
    </message>
    <message>
        <source>February</source>
        <translation>February</translation>
    </message>
    <message>
        <source>March</source>
        <translation>March</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>May</source>
        <translation>May</translation>
    </message>
    <message>
        <source>June</source>
        <translation>June</translation>
    </message>
    <message>
        <source>July</source>
        <translation>July</translation>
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
        <translation>October</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>December</source>
        <translation>December</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>crashed</source>
        <translation>crashed</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>timed out</translation>
    </message>
    <message>
        <source>Switched off on %1: %2</source>
        <translation>Switched off on %1: %2</translation>
    </message>
    <message>
        <source>Switched off on %1: %2 — %3</source>
        <translation>Switched off on %1: %2 — %3</translation>
    </message>
    <message>
        <source>Validated on %1 at %2 (%3 s)</source>
        <translation>Validated on %1 at %2 (%3 s)</translation>
    </message>
    <message>
        <source>Another AU Validation window is open on the same component list. What one saves, the other notices before it saves.</source>
        <translation>Another AU Validation window is open on the same component list. What one saves, the other notices before it saves.</translation>
    </message>
    <message>
        <source>Another AU Validation window saved the component list while this window was open.</source>
        <translation>Another AU Validation window saved the component list while this window was open.</translation>
    </message>
    <message>
        <source>Component List Changed</source>
        <translation>Component List Changed</translation>
    </message>
    <message>
        <source>Components Not in the List</source>
        <translation>Components Not in the List</translation>
    </message>
    <message>
        <source>Don&apos;t ask again</source>
        <translation>Don&apos;t ask again</translation>
    </message>
    <message>
        <source>Kalto</source>
        <translation>Kalto</translation>
    </message>
    <message>
        <source>Kalto could not be started.</source>
        <translation>Kalto could not be started.</translation>
    </message>
    <message>
        <source>Kalto keeps the list of your Audio Unit components, with whether each one passed its validation, in %1. It writes the list when it scans the components.</source>
        <translation>Kalto keeps the list of your Audio Unit components, with whether each one passed its validation, in %1. It writes the list when it scans the components.</translation>
    </message>
    <message>
        <source>No component failed, crashed or is missing.</source>
        <translation>No component failed, crashed or is missing.</translation>
    </message>
    <message>
        <source>No component has changed since Kalto&apos;s scan.</source>
        <translation>No component has changed since Kalto&apos;s scan.</translation>
    </message>
    <message>
        <source>No file manager answered.</source>
        <translation>No file manager answered.</translation>
    </message>
    <message>
        <source>Press OK to start Kalto: it scans your components and writes the list. Open this window again afterwards to switch components off.</source>
        <translation>Press OK to start Kalto: it scans your components and writes the list. Open this window again afterwards to switch components off.</translation>
    </message>
    <message>
        <source>Rescan All</source>
        <translation>Rescan All</translation>
    </message>
    <message>
        <source>Rescan every component and switch the %1 that are off on again?</source>
        <translation>Rescan every component and switch the %1 that are off on again?</translation>
    </message>
    <message>
        <source>Rescan every component and switch the one that is off on again?</source>
        <translation>Rescan every component and switch the one that is off on again?</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Show in Folder</translation>
    </message>
    <message>
        <source>The component list is empty. Kalto scans every component again when it starts: press OK to start it.</source>
        <translation>The component list is empty. Kalto scans every component again when it starts: press OK to start it.</translation>
    </message>
    <message>
        <source>The list is cleared and saved, and Kalto scans every component when it starts. After its scan this window offers to switch them off again.</source>
        <translation>The list is cleared and saved, and Kalto scans every component when it starts. After its scan this window offers to switch them off again.</translation>
    </message>
    <message>
        <source>There is no component list yet.</source>
        <translation>There is no component list yet.</translation>
    </message>
    <message>
        <source>This result comes from Kalto&apos;s scan.</source>
        <translation>This result comes from Kalto&apos;s scan.</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Unsaved Changes</translation>
    </message>
    <message>
        <source>You stopped it, so the component&apos;s result is unchanged.</source>
        <translation>You stopped it, so the component&apos;s result is unchanged.</translation>
    </message>
    <message>
        <source>Validating %1 components…</source>
        <translation>Validating %1 components…</translation>
    </message>
    <message>
        <source>%1 running · %2 of %3 done</source>
        <translation>%1 running · %2 of %3 done</translation>
    </message>
    <message>
        <source>%1 – running %2, silent %3</source>
        <translation>%1 – running %2, silent %3</translation>
    </message>
    <message>
        <source>1 switched-off component has changed since it failed.</source>
        <translation>1 switched-off component has changed since it failed.</translation>
    </message>
    <message>
        <source>%1 switched-off components have changed since they failed.</source>
        <translation>%1 switched-off components have changed since they failed.</translation>
    </message>
    <message>
        <source>1 switched-off component passed its validation.</source>
        <translation>1 switched-off component passed its validation.</translation>
    </message>
    <message>
        <source>%1 switched-off components passed their validation.</source>
        <translation>%1 switched-off components passed their validation.</translation>
    </message>
    <message>
        <source>This component has not been validated by this utility yet.</source>
        <translation>This component has not been validated by this utility yet.</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>History of %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Put the cleared list back</source>
        <translation>Put the cleared list back</translation>
    </message>
    <message>
        <source>Make the list as it was before it was cleared the window&apos;s list again, and save it</source>
        <translation>Make the list as it was before it was cleared the window&apos;s list again, and save it</translation>
    </message>
    <message>
        <source>AU Validation</source>
        <translation>AU Validation</translation>
    </message>
    <message>
        <source>Name,Manufacturer,On,Version,Rescan,Validation</source>
        <extracomment>One title per column, separated by commas, in the order of columnIdentifiers; the fifth heads the Rescan buttons</extracomment>
        <translation>Name,Manufacturer,On,Version,Rescan,Validation</translation>
    </message>
    <message>
        <source>Filter by name, manufacturer, version or result</source>
        <translation>Filter by name, manufacturer, version or result</translation>
    </message>
    <message>
        <source>Show only failed, crashed and not installed components</source>
        <translation>Show only failed, crashed and not installed components</translation>
    </message>
    <message>
        <source>Validate each selected component in turn</source>
        <translation>Validate each selected component in turn</translation>
    </message>
    <message>
        <source>Untick every failed component, shown or hidden by the filter</source>
        <translation>Untick every failed component, shown or hidden by the filter</translation>
    </message>
    <message>
        <source>Switch Them Off Again</source>
        <translation>Switch Them Off Again</translation>
    </message>
    <message>
        <source>Untick the components that were off before Kalto's last scan; nothing is saved until OK</source>
        <translation>Untick the components that were off before Kalto's last scan; nothing is saved until OK</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>Keep the list as Kalto scanned it; Restore Choices… in the table's menu offers the earlier choices again</source>
        <translation>Keep the list as Kalto scanned it; Restore Choices… in the table's menu offers the earlier choices again</translation>
    </message>
    <message>
        <source>Changed</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>Show only components whose installed version is not the one Kalto scanned</source>
        <translation>Show only components whose installed version is not the one Kalto scanned</translation>
    </message>
    <message>
        <source>&amp;Deselect Failed</source>
        <translation>&amp;Deselect Failed</translation>
    </message>
    <message>
        <source>Rescan &amp;All</source>
        <translation>Rescan &amp;All</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Problems only</source>
        <translation>&amp;Problems only</translation>
    </message>
    <message>
        <source>Rescan &amp;Selected</source>
        <translation>Rescan &amp;Selected</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Components</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>&amp;Copy Path</translation>
    </message>
    <message>
        <source>&amp;Export List…</source>
        <translation>&amp;Export List…</translation>
    </message>
    <message>
        <source>Clear the whole list, quit and let Kalto scan every component again; asks first when components are switched off</source>
        <translation>Clear the whole list, quit and let Kalto scan every component again; asks first when components are switched off</translation>
    </message>
    <message>
        <source>Restore C&amp;hoices…</source>
        <translation>Restore C&amp;hoices…</translation>
    </message>
    <message>
        <source>Show &amp;Last Report</source>
        <translation>Show &amp;Last Report</translation>
    </message>
    <message>
        <source>Show in &amp;Folder</source>
        <translation>Show in &amp;Folder</translation>
    </message>
    <message>
        <source>Validate Them</source>
        <translation>Validate Them</translation>
    </message>
    <message>
        <source>Validate the switched-off components whose bundles changed since they failed; nothing is switched on</source>
        <translation>Validate the switched-off components whose bundles changed since they failed; nothing is switched on</translation>
    </message>
    <message>
        <source>Switch Them On</source>
        <translation>Switch Them On</translation>
    </message>
    <message>
        <source>Tick the components that passed; nothing is saved until OK</source>
        <translation>Tick the components that passed; nothing is saved until OK</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>His&amp;tory…</source>
        <translation>His&amp;tory…</translation>
    </message>
</context>
<context>
    <name>ValidationLog</name>
    <message>
        <source>Validation Log</source>
        <translation>Validation Log</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Copy the whole report</source>
        <translation>Copy the whole report</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>&amp;Save…</translation>
    </message>
    <message>
        <source>Save the report as a text file</source>
        <translation>Save the report as a text file</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>C&amp;lose</translation>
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
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Stop after </source>
        <translation>Stop after </translation>
    </message>
    <message>
        <source> s without output</source>
        <translation> s without output</translation>
    </message>
    <message>
        <source>Never stop for silence</source>
        <translation>Never stop for silence</translation>
    </message>
    <message>
        <source>Seconds without output before the validation is stopped</source>
        <translation>Seconds without output before the validation is stopped</translation>
    </message>
    <message>
        <source>Validation progress</source>
        <translation>Validation progress</translation>
    </message>
    <message>
        <source>Running validations</source>
        <translation>Running validations</translation>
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
        <translation>%1: a window layout (*.ui) in this folder cannot be read</translation>
    </message>
    <message>
        <source>%1: no window layouts (*.ui) in this folder</source>
        <translation>%1: no window layouts (*.ui) in this folder</translation>
    </message>
    <message>
        <source>%1: the main window&apos;s layout is missing from this folder</source>
        <translation>%1: the main window&apos;s layout is missing from this folder</translation>
    </message>
    <message>
        <source>The window cannot be opened.</source>
        <translation>The window cannot be opened.</translation>
    </message>
    <message>
        <source>no application bundle, so no window layouts to load</source>
        <translation>no application bundle, so no window layouts to load</translation>
    </message>
</context>
</TS>
