format=PG1
name=Photo with corner ornaments
style=fixed
size=300,300
color=250,246,238
element=Photo Rect 20 20 260 260
element=Photo Rect 0 0 60 60 Picture ornament-corner.png
element=Photo Rect 240 240 60 60 Picture ornament-corner-flipped.png
