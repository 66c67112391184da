<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Wenlo::Vek3::UI::Application</name>
    <message>
        <source>Vintage Cars Training</source>
        <translation>Entrenamiento de coches clásicos</translation>
    </message>
</context>
<context>
    <name>Wenlo::Vek3::UI::Utils</name>
    <message>
        <source>Number %u not assigned  !</source>
        <translation>Número %u no asignado  !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A new release is available: %2 (this is %1)</source>
        <translation>Hay una nueva versión disponible: %2 (esta es %1)</translation>
    </message>
</context>
</TS>
