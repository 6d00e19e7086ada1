format=PG1
name=Ribbon across
style=fixed
size=300,200
element=Photo Rect 0 0 300 200
element=Photo Rect 0 140 300 60 Corner 0 180 Rgb 255 255 255
