format=PG1
name=Two hearts
style=fixed
size=300,200
color=250,225,230
element=Photo Rect 10 10 130 180 Fill
element=Photo Rect 160 10 130 180 Fill
element=Photo Rect 125 75 50 50 Picture ornament-heart.png
