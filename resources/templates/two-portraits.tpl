format=PG1
name=Two portraits
style=fixed
size=300,200
color=240,240,240
element=Photo Rect 10 10 135 180 Fill
element=Photo Rect 160 10 290 10 Corner 160 190
element=Fill Rect 0 195 300 5 Rgb 200 0 0
