<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Wenlo::Vek3::UI::Application</name>
    <message>
        <source>Vintage Cars Training</source>
        <translation>Oldtimer-Training</translation>
    </message>
</context>
<context>
    <name>Wenlo::Vek3::UI::Utils</name>
    <message>
        <source>Number %u not assigned  !</source>
        <translation>Nummer %u nicht zugewiesen  !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A new release is available: %2 (this is %1)</source>
        <translation>Eine neue Version ist verfügbar: %2 (diese ist %1)</translation>
    </message>
</context>
</TS>
