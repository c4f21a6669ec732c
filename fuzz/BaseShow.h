#pragma once

// The show every command stream starts from: two clips with every event
// kind, a track of clip segments, a track of live segments and the stage
// values. Saved by the engine from a take recorded through commands, with
// the take's times spread out by hand so that it plays for a while.

inline const char kBaseShow[] = R"show(<lumaTile Version="0.0.0.0">
    <FX>
        <Blur Percent="0.0000"/>
        <Contrast Percent="0.0000"/>
        <Brightness Percent="0.0000"/>
        <Transform Rotate="0.0000" TranslateX="0.0000" TranslateY="0.0000" ScaleX="1.0000" ScaleY="1.0000"/>
    </FX>
    <Interface>
        <Timeline Scale="0.0000"/>
        <OffscreenTexture Height="0" Width="0"/>
    </Interface>
    <Clips>
        <Clip Id="0" Duration="1200" Color="ffff0000">
            <Events>
                <PluginEvent Plugin="Aquavat/Aquavat.so" Timestamp="0">
                    <SliderEvent Percent="0.0000" Mode="Intensity" Timestamp="0"/>
                    <SliderEvent Percent="0.0000" Mode="Rate" Timestamp="0"/>
                    <SliderEvent Percent="0.0000" Mode="Size" Timestamp="0"/>
                    <SliderEvent Percent="0.0000" Mode="Friction" Timestamp="0"/>
                    <StartColorEvent Color="0" Timestamp="0"/>
                    <EndColorEvent Color="0" Timestamp="0"/>
                </PluginEvent>
                <SliderEvent Percent="0.2000" Mode="Intensity" Timestamp="100"/>
                <TouchEvent Id="0" State="Pressed" X="0" Y="0" Timestamp="200"/>
                <SliderEvent Percent="0.4000" Mode="Rate" Timestamp="300"/>
                <TouchEvent Id="0" State="Moved" X="0.1" Y="-0.1" Timestamp="400"/>
                <SliderEvent Percent="0.6000" Mode="Size" Timestamp="500"/>
                <TouchEvent Id="0" State="Moved" X="0.2" Y="-0.2" Timestamp="600"/>
                <SliderEvent Percent="0.8000" Mode="Friction" Timestamp="700"/>
                <TouchEvent Id="0" State="Moved" X="0.3" Y="-0.3" Timestamp="800"/>
                <TouchEvent Id="0" State="Released" X="0.5" Y="0.5" Timestamp="900"/>
                <StartColorEvent Color="ff0ac81e" Timestamp="1000"/>
            </Events>
        </Clip>
        <Clip Id="1" Duration="2000" Color="ff00ff00">
            <Events>
                <PluginEvent Plugin="Daziva/Daziva.so" Timestamp="0">
                    <SliderEvent Percent="0.2000" Mode="Intensity" Timestamp="0"/>
                    <SliderEvent Percent="0.4000" Mode="Rate" Timestamp="0"/>
                    <SliderEvent Percent="0.6000" Mode="Size" Timestamp="0"/>
                    <SliderEvent Percent="0.8000" Mode="Friction" Timestamp="0"/>
                    <StartColorEvent Color="ff0ac81e" Timestamp="0"/>
                    <EndColorEvent Color="0" Timestamp="0"/>
                </PluginEvent>
                <EndColorEvent Color="80010203" Timestamp="0"/>
                <PluginEvent Plugin="Faeglint/Faeglint.so" Timestamp="1500">
                    <SliderEvent Percent="0.2000" Mode="Intensity" Timestamp="1500"/>
                    <SliderEvent Percent="0.4000" Mode="Rate" Timestamp="1500"/>
                    <SliderEvent Percent="0.6000" Mode="Size" Timestamp="1500"/>
                    <SliderEvent Percent="0.8000" Mode="Friction" Timestamp="1500"/>
                    <StartColorEvent Color="ff0ac81e" Timestamp="1500"/>
                    <EndColorEvent Color="80010203" Timestamp="1500"/>
                </PluginEvent>
            </Events>
        </Clip>
    </Clips>
    <Tracks Repeat="0">
        <Track Repeat="0">
            <Segments>
                <Segment Duration="500" ClipId="0" Offset="0" Mode="Clip"/>
                <Segment Duration="400" ClipId="1" Offset="1300" Mode="Clip"/>
            </Segments>
        </Track>
        <Track Repeat="0">
            <Segments>
                <Segment Duration="800" Offset="0" Plugin="Dedod/Dedod.so" Mode="Live"/>
                <Segment Duration="900" Offset="900" Plugin="Pulzo/Pulzo.so" Mode="Live"/>
            </Segments>
        </Track>
    </Tracks>
    <Stage>
        <Intensity Percent="0.2000"/>
        <Rate Percent="0.4000"/>
        <Size Percent="0.6000"/>
        <Friction Percent="0.8000"/>
        <Gradient End="80010203" Start="ff0ac81e"/>
    </Stage>
    <RigInput Port="0" Universe="0" Layers="0"/>
    <RigOutput/>
    <OSCInput Port="0"/>
</lumaTile>
)show";
