<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Wenlo::Vek3::UI::Application</name>
    <message>
        <source>Vintage Cars Training</source>
        <translation>Allenamento auto d'epoca</translation>
    </message>
</context>
<context>
    <name>Wenlo::Vek3::UI::Utils</name>
    <message>
        <source>Number %u not assigned  !</source>
        <translation>Numero %u non assegnato  !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A new release is available: %2 (this is %1)</source>
        <translation>È disponibile una nuova versione: %2 (questa è %1)</translation>
    </message>
</context>
</TS>
