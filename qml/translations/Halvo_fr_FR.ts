<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Wenlo::Vek3::UI::Application</name>
    <message>
        <source>Vintage Cars Training</source>
        <translation>Entraînement voitures anciennes</translation>
    </message>
</context>
<context>
    <name>Wenlo::Vek3::UI::Utils</name>
    <message>
        <source>Number %u not assigned  !</source>
        <translation>Numéro %u non attribué  !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A new release is available: %2 (this is %1)</source>
        <translation>Une nouvelle version est disponible : %2 (celle-ci est %1)</translation>
    </message>
</context>
</TS>
