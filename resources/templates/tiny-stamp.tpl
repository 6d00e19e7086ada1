format=PG1
name=Stamp
style=fixed
size=30,20
color=200,200,200
element=Photo Rect 2 2 26 16
